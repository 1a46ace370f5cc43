/*
 * Sets the C library's locale categories. The UTF-8 step keeps LC_CTYPE when it is already UTF-8,
 * otherwise tries C.UTF-8 and then en_US.UTF-8.
 */
#include "platform/ProcessLocale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace ProcessLocale {

bool characterTypeIsUtf8()
{
    const char *codeset = nl_langinfo(CODESET);
    // Only these two exact spellings count as UTF-8.
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

static void ensureUtf8CharacterType()
{
    if (characterTypeIsUtf8())
        return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

void prepareCharacterType()
{
    // Takes every category from the environment before LC_CTYPE is forced.
    std::setlocale(LC_ALL, "");
    ensureUtf8CharacterType();
}

void prepareAfterApplication()
{
    ensureUtf8CharacterType();
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace ProcessLocale
