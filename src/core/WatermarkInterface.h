#pragma once

class QMainWindow;
class QWidget;
class AppController;
class WatermarkController;

// The watermark's part of the main window: the "Watermark" menu (its image
// and text items tagged 1 and 2), the menu items that bring the two panels
// forward, and the watermark pop-up in the bottom bar, wired to the
// controllers. Called once by MainInterface.
namespace WatermarkInterface {

void build(AppController *appController, WatermarkController *watermarkController, QMainWindow *window,
           QWidget *bottomBar);

} // namespace WatermarkInterface
