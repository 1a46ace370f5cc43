/*
 * Holds the three styled tables and emits the matching signal on every set, even when the text is
 * unchanged. The HTML is converted by Qt's fragment parser.
 */
#include "mediainfo/MediaInfoModel.h"

MediaInfoModel::MediaInfoModel(QObject *parent)
    : QObject(parent)
{
}

MediaInfoModel::~MediaInfoModel() = default;

QTextDocumentFragment MediaInfoModel::styledTextFromHTML(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html);
}

void MediaInfoModel::setGeneral(const QTextDocumentFragment &text)
{
    // The text is stored before the signal, so a slot that reads general() sees the new text.
    m_general = text;
    Q_EMIT generalChanged(m_general);
}

void MediaInfoModel::setVideo(const QTextDocumentFragment &text)
{
    m_video = text;
    Q_EMIT videoChanged(m_video);
}

void MediaInfoModel::setAudio(const QTextDocumentFragment &text)
{
    m_audio = text;
    Q_EMIT audioChanged(m_audio);
}
