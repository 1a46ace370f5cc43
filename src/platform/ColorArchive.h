#pragma once

#include <QByteArray>
#include <QColor>

#include <optional>

// The archived form of a colour kept in the settings ("RQTextColor",
// "RQStrokeColor"): a versioned QDataStream of the QColor, alpha included.
// Data that is not such an archive reads as no colour.
namespace ColorArchive {

QByteArray archive(const QColor &color);
std::optional<QColor> unarchive(const QByteArray &data);

} // namespace ColorArchive
