#pragma once

#include <QString>

// libmpv is loaded when a movie or a sound first needs it, not when the
// program starts: the export driver and the first window do not pay for the
// two hundred libraries it brings along.
//
// The program is not linked with libmpv. MpvLibrary.cpp defines the mpv_*
// functions that the movie and sound classes call, each forwarding to
// libmpv.so.2, loaded once on the first call. When the library cannot be
// loaded, mpv_create() gives no player, so a movie does not open and a sound
// does not play; every other function fails harmlessly.
namespace MpvLibrary {

// Loads the library if that has not been tried yet; true when it is usable.
bool load();
// Starts loading the library on a thread of its own, once, and returns at
// once: the first call that needs it then waits less, or not at all.
void loadInBackground();
// Why the library is not usable; empty when it is, or before it was tried.
QString errorString();
// The file loaded (libmpv.so.2 by default). Only before the first load:
// false once it has been tried.
bool setFileName(const QString &fileName);

} // namespace MpvLibrary
