#pragma once

#include <QtGlobal>

class QScreen;

// Screens of several densities in one test process, for the offscreen
// platform: three screens side by side with 1, 1.5 and 2 device pixels per
// point (as a laptop at 150 % or 200 % has). A window put on one of them
// (QWidget::setScreen) gets its device pixel ratio.
namespace TestScreens {

// Before the QApplication is made; does nothing on other platforms.
void prepare();

// The screen with that many device pixels per point, or null.
QScreen *withRatio(qreal ratio);

} // namespace TestScreens
