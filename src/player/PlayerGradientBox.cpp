/*
 * Gives every player box the same constant theme, applied from the constructor through
 * awakeFromNib.
 */
#include "player/PlayerGradientBox.h"

namespace {

const GradientView::Theme PlayerTheme{
    .fillStartingColor = QColor(131, 145, 157),
    .fillEndingColor = QColor(172, 184, 195),
    .hasTopBorder = true,
    .topBorderColor = QColor(100, 110, 120),
    .topInsetAlpha = 0.0f,
    .hasBottomBorder = false,
    .bottomInsetAlpha = 0.3f,
};

} // namespace

PlayerGradientBox::PlayerGradientBox(QWidget *parent)
    : GradientView(parent)
{
    awakeFromNib();
}

void PlayerGradientBox::awakeFromNib()
{
    applyTheme(PlayerTheme);
}
