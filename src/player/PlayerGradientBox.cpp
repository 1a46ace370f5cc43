#include "player/PlayerGradientBox.h"

PlayerGradientBox::PlayerGradientBox(QWidget *parent)
    : GradientView(parent)
{
    awakeFromNib();
}

void PlayerGradientBox::awakeFromNib()
{
    setHasGradient(true);
    setHasFillColor(false);
    setHasTopBorder(true);
    setHasBottomBorder(false);
    setTopInsetAlpha(0.0f);
    setBottomInsetAlpha(0.3f);
    setFillStartingColor(QColor(131, 145, 157));
    setFillEndingColor(QColor(172, 184, 195));
    setTopBorderColor(QColor(100, 110, 120));
}
