#pragma once

// The C library's locale as the libraries below us need it.
namespace ProcessLocale {

// Before the QApplication and any thread: a UTF-8 LC_CTYPE, so that the
// media-analysis library opens paths with non-ASCII letters whatever the
// user's locale.
void prepareCharacterType();

// After the QApplication exists (it resets the C locale from the
// environment): UTF-8 LC_CTYPE again if needed, and the "C" LC_NUMERIC that
// libmpv requires. Qt formats numbers through QLocale, unaffected by this.
void prepareAfterApplication();

bool characterTypeIsUtf8();

} // namespace ProcessLocale
