// A bare Qt Widgets program: one empty main window, ended once it has painted.
// The reference for the application's start-up in bench/export-bench.sh; it
// links Qt Widgets alone.

#include "FirstPaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 560);
    exitAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
