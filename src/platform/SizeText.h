#pragma once

#include <QSizeF>
#include <QString>

// The "{x, y}" text form of a size, as kept in the settings.
//
// Locale-free: numbers are written in their shortest round-trip form with a
// full stop as decimal separator, and the sign of a negative zero is kept
// ("{-0, 0.25}"), because the sign carries the watermark's anchor.
namespace SizeText {

QString stringFromSize(double width, double height);
inline QString stringFromSize(const QSizeF &size) { return stringFromSize(size.width(), size.height()); }

// Reads "{x, y}" (blanks optional, braces optional). A component that is not
// a number reads as 0. "nan", "inf" and "-inf" read as such.
QSizeF sizeFromString(const QString &text);

// Shortest round-trip text of one number, locale-free, "-0" kept.
QString numberText(double value);

} // namespace SizeText
