#pragma once

#include <QObject>
#include <QTextDocumentFragment>

// The three styled tables the information tab shows. Each has no value (an
// empty fragment) until it is first set. Main thread only.
class MediaInfoModel : public QObject
{
    Q_OBJECT

public:
    explicit MediaInfoModel(QObject *parent = nullptr);
    ~MediaInfoModel() override;

    const QTextDocumentFragment &general() const { return m_general; }
    void setGeneral(const QTextDocumentFragment &text);
    const QTextDocumentFragment &video() const { return m_video; }
    void setVideo(const QTextDocumentFragment &text);
    const QTextDocumentFragment &audio() const { return m_audio; }
    void setAudio(const QTextDocumentFragment &text);

    // The platform's HTML reader: styled text from HTML.
    static QTextDocumentFragment styledTextFromHTML(const QString &html);

Q_SIGNALS:
    void generalChanged(const QTextDocumentFragment &text);
    void videoChanged(const QTextDocumentFragment &text);
    void audioChanged(const QTextDocumentFragment &text);

private:
    QTextDocumentFragment m_general;
    QTextDocumentFragment m_video;
    QTextDocumentFragment m_audio;
};
