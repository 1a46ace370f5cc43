/*
 * Wraps one MediaInfo library object: it opens and closes a file and queries fields by stream
 * kind, stream number and parameter name. Paths and parameter names go in as wide strings. Results
 * come back through UTF-8, and any answer containing a non-ASCII byte is reported as missing. The
 * codec helpers build a General-stream parameter name from a stream's kind.
 */
#include "mediainfo/MediaInfoWrapper.h"

#include <MediaInfo/MediaInfo.h>

#include <string>

namespace {

// The library is built with UNICODE: its String is std::wstring. Texts go in
// and out through UTF-8; the conversion to wide characters is done here so
// that it does not depend on the C library's locale.
MediaInfoLib::String toLibrary(const QString &text)
{
    return text.toStdWString();
}

std::string fromLibrary(const MediaInfoLib::String &text)
{
    return QString::fromStdWString(text).toStdString();
}

} // namespace

MediaInfoWrapper::MediaInfoWrapper()
    : mediaInfo(std::make_unique<MediaInfoLib::MediaInfo>())
{
}

MediaInfoWrapper::~MediaInfoWrapper() = default;

int MediaInfoWrapper::open(const QString &path)
{
    // An empty path returns 0 without calling the library, and callers treat 0 as not opened.
    if (path.isEmpty())
        return 0;
    return static_cast<int>(mediaInfo->Open(toLibrary(path)));
}

void MediaInfoWrapper::close()
{
    mediaInfo->Close();
}

std::optional<QString> MediaInfoWrapper::asciiOnly(const std::string &utf8)
{
    for (unsigned char c : utf8) {
        // In UTF-8 every non-ASCII character includes bytes of 0x80 or above, so any such
        // character makes the whole value missing. Example: "Español" gives nullopt.
        if (c >= 0x80)
            return std::nullopt;
    }
    // Only bytes below 0x80 reach this point, so Latin-1 decoding gives the same characters as
    // UTF-8 would.
    return QString::fromLatin1(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<QString> MediaInfoWrapper::get(StreamKind kind, int streamNumber, const QString &parameter) const
{
    // A negative stream number goes through ptrdiff_t and wraps to a very large size_t. Info_Text
    // asks for the value's text, and Info_Name looks the parameter up by name.
    const auto result = mediaInfo->Get(static_cast<MediaInfoLib::stream_t>(kind),
                                       static_cast<size_t>(static_cast<std::ptrdiff_t>(streamNumber)),
                                       toLibrary(parameter), MediaInfoLib::Info_Text, MediaInfoLib::Info_Name);
    return asciiOnly(fromLibrary(result));
}

std::optional<QString> MediaInfoWrapper::getGeneralInfo(int streamNumber, const QString &parameter) const
{
    return get(General, streamNumber, parameter);
}

std::optional<QString> MediaInfoWrapper::getVideoInfo(int streamNumber, const QString &parameter) const
{
    return get(Video, streamNumber, parameter);
}

std::optional<QString> MediaInfoWrapper::getAudioInfo(int streamNumber, const QString &parameter) const
{
    return get(Audio, streamNumber, parameter);
}

std::optional<QString> MediaInfoWrapper::getTextInfo(int streamNumber, const QString &parameter) const
{
    return get(Text, streamNumber, parameter);
}

std::optional<QString> MediaInfoWrapper::getVideoCodecInfo() const
{
    const auto kind = getVideoInfo(0, QStringLiteral("StreamKind"));
    // Example: a kind of "Video" queries "Video_Format_WithHint_List" on General stream 0. A
    // missing kind leaves just "_Format_WithHint_List".
    return getGeneralInfo(0, kind.value_or(QString()) + QStringLiteral("_Format_WithHint_List"));
}

std::optional<QString> MediaInfoWrapper::getAudioCodecInfo() const
{
    const auto kind = getAudioInfo(0, QStringLiteral("StreamKind"));
    return getGeneralInfo(0, kind.value_or(QString()) + QStringLiteral("_Format_WithHint_List"));
}

std::optional<QString> MediaInfoWrapper::inform(int reserved) const
{
    // The reserved argument is converted the same way as a stream number.
    return asciiOnly(fromLibrary(mediaInfo->Inform(static_cast<size_t>(static_cast<std::ptrdiff_t>(reserved)))));
}

void MediaInfoWrapper::setInfoLevel(const QString &level)
{
    // Sets the library's "Inform" option to the given level, which inform() then uses.
    mediaInfo->Option(toLibrary(QStringLiteral("Inform")), toLibrary(level));
}
