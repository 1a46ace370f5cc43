/*
 * Stores a colour as a magic number followed by the QColor in a QDataStream at a fixed stream
 * version, and reads it back only when the bytes match that form.
 */
#include "platform/ColorArchive.h"

#include <QDataStream>
#include <QIODevice>

namespace ColorArchive {

namespace {
constexpr quint32 Magic = 0x52514331; // "RQC1"
// Writing and reading use the same pinned version, so both sides agree on the byte layout.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
}

QByteArray archive(const QColor &color)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << Magic << color;
    return data;
}

std::optional<QColor> unarchive(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QDataStream in(data);
    in.setVersion(StreamVersion);
    quint32 magic = 0;
    QColor color;
    in >> magic;
    if (magic != Magic)
        return std::nullopt;
    in >> color;
    // A failed read, trailing bytes or an invalid colour all give no colour.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !color.isValid())
        return std::nullopt;
    return color;
}

} // namespace ColorArchive
