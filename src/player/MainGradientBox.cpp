#include "player/MainGradientBox.h"

MainGradientBox::MainGradientBox(QWidget *parent)
    : GradientView(parent)
{
    awakeFromNib();
}

void MainGradientBox::awakeFromNib()
{
    setHasGradient(true);
    setHasFillColor(false);
    setHasTopBorder(true);
    setHasBottomBorder(true);
    setTopInsetAlpha(0.3f);
    setBottomInsetAlpha(0.0f);
    setFillStartingColor(QColor(210, 214, 223));
    setFillEndingColor(QColor(181, 183, 193));
    setTopBorderColor(QColor(156, 166, 178));
    setBottomBorderColor(QColor(131, 140, 149));
}
