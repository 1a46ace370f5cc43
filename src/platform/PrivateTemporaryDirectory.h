#pragma once

#include <QString>

// The running application's own temporary folder: made on first use inside
// the per-user temporary directory with mode 0700, removed with everything in
// it when the application quits (or when remove() is called).
namespace PrivateTemporaryDirectory {

// The folder's path; empty when it cannot be made, with the reason in error
// (naming the folder it was to be made in, and the system's error).
QString path(QString *error = nullptr);

// Removes the folder and its contents now; the next path() makes a new one.
void remove();

} // namespace PrivateTemporaryDirectory
