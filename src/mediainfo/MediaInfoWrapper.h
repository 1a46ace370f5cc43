#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace MediaInfoLib { class MediaInfo; }

// The application's only road to MediaInfoLib. Each wrapper owns its own
// analysis object and is used by one thread at a time.
//
// Results are decoded as ASCII: a field text holding any byte of 0x80 or more
// gives no text (std::nullopt); a field the library does not fill gives "".
class MediaInfoWrapper
{
public:
    enum StreamKind { General = 0, Video = 1, Audio = 2, Text = 3 };

    MediaInfoWrapper();
    ~MediaInfoWrapper();
    MediaInfoWrapper(const MediaInfoWrapper &) = delete;
    MediaInfoWrapper &operator=(const MediaInfoWrapper &) = delete;

    // Opens and analyses the file; exactly 1 means success.
    int open(const QString &path);
    void close();

    std::optional<QString> getGeneralInfo(int streamNumber, const QString &parameter) const;
    std::optional<QString> getVideoInfo(int streamNumber, const QString &parameter) const;
    std::optional<QString> getAudioInfo(int streamNumber, const QString &parameter) const;
    std::optional<QString> getTextInfo(int streamNumber, const QString &parameter) const;
    std::optional<QString> getVideoCodecInfo() const;
    std::optional<QString> getAudioCodecInfo() const;
    std::optional<QString> inform(int reserved) const;
    void setInfoLevel(const QString &level);

    // The ASCII rule on its own, for the tests.
    static std::optional<QString> asciiOnly(const std::string &utf8);

private:
    std::optional<QString> get(StreamKind kind, int streamNumber, const QString &parameter) const;
    std::unique_ptr<MediaInfoLib::MediaInfo> mediaInfo;
};
