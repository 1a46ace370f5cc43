#pragma once

#include <QString>

// The application as files, in place of an application bundle: the
// program's own executable and the helper programs beside it.
namespace MainBundle {

// The application's executable; the main window names it while no video is
// selected.
QString bundlePath();

// The helper program of that name beside the application's executable (the
// build links "ffmpeg" there), else the one on the PATH; empty when there is
// neither.
QString pathForAuxiliaryExecutable(const QString &name);

} // namespace MainBundle
