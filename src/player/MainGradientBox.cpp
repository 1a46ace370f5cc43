/*
 * Gives the main bar its fixed look: the constructor applies one theme of fill colours, two border
 * lines and inset alphas to the GradientView.
 */
#include "player/MainGradientBox.h"

namespace {

const GradientView::Theme MainTheme{
    .fillStartingColor = QColor(210, 214, 223),
    .fillEndingColor = QColor(181, 183, 193),
    .hasTopBorder = true,
    .topBorderColor = QColor(156, 166, 178),
    .topInsetAlpha = 0.3f,
    .hasBottomBorder = true,
    .bottomBorderColor = QColor(131, 140, 149),
    .bottomInsetAlpha = 0.0f,
};

} // namespace

MainGradientBox::MainGradientBox(QWidget *parent)
    : GradientView(parent)
{
    awakeFromNib();
}

void MainGradientBox::awakeFromNib()
{
    applyTheme(MainTheme);
}
