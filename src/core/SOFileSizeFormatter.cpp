/*
 * Writes byte counts as short text with a unit letter. stringFromNumber divides by 1024 (or 1000)
 * until the number is below that base, at most eight times, and appends the matching letter and
 * "B". formatNumber then writes the scaled number with the set number of fraction digits and the
 * locale's signs. For example, 1536 bytes in binary units gives 1.5, so "1.5 KB".
 */
#include "core/SOFileSizeFormatter.h"

#include <charconv>
#include <cmath>

namespace {
const char sUnits[9] = {'\0', 'K', 'M', 'G', 'T', 'P', 'E', 'Z', 'Y'};
}

QString SOFileSizeFormatter::formatNumber(double value) const
{
    if (!std::isfinite(value))
        return QString::number(value);
    // std::to_chars in fixed notation rounds the exact binary value to nearest,
    // ties to even, which is the rounding the sizes are shown with.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      m_maximumFractionDigits);
    if (result.ec != std::errc())
        return QString::number(value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value rounded to zero digits reads "-0" and is shown as plain 0.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    text.replace(QLatin1Char('.'), m_locale.decimalPoint());
    text.replace(QLatin1Char('-'), m_locale.negativeSign());
    return text;
}

QString SOFileSizeFormatter::stringFromNumber(double bytes) const
{
    const double base = m_useBaseTenUnits ? 1000.0 : 1024.0;
    // NaN is shown as 0 B. Negative counts are never divided, so they keep the bare "B".
    double x = std::isnan(bytes) ? 0.0 : bytes;
    int i = 0;
    while (x >= base && i < 8) {
        x = x / base;
        ++i;
    }
    QString text = formatNumber(x) + QLatin1Char(' ');
    if (sUnits[i] != '\0')
        text += QLatin1Char(sUnits[i]);
    return text + QLatin1Char('B');
}
