#pragma once

#include <QString>

// The application as a file, in place of an application bundle: the
// program's own executable.
namespace MainBundle {

// The application's executable; the main window names it while no video is
// selected.
QString bundlePath();

} // namespace MainBundle
