/*
 * Converts sizes to and from "{w, h}" text. numberText writes NaN and the infinities as words and
 * other values with std::to_chars; sizeFromString strips the braces, splits at the first comma and
 * reads each half with parseComponent.
 */
#include "platform/SizeText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace SizeText {

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    // With no format given, to_chars writes the shortest text that reads back to the same double:
    // 0.1 as "0.1", -0.0 as "-0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString stringFromSize(double width, double height)
{
    return QLatin1Char('{') + numberText(width) + QLatin1String(", ") + numberText(height) + QLatin1Char('}');
}

static double parseComponent(const std::string &text)
{
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // from_chars accepts a leading minus but not a plus, so one plus is skipped.
    if (begin < end && text[begin] == '+')
        ++begin;
    if (begin >= end)
        return 0.0;
    double value = 0.0;
    const char *first = text.data() + begin;
    const char *last = text.data() + end;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double's range: underflow keeps the signed zero, overflow
        // becomes the signed infinity.
        const std::string number(first, last);
        const bool negative = number.front() == '-';
        // Example: "1e-400" is an underflow and gives 0, "-1e400" an overflow and gives minus
        // infinity.
        const bool underflow = number.find("e-") != std::string::npos || number.find("E-") != std::string::npos;
        if (underflow)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // Any other parse error, as for "abc", gives 0.
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

QSizeF sizeFromString(const QString &text)
{
    std::string s = text.trimmed().toStdString();
    if (!s.empty() && s.front() == '{')
        s.erase(s.begin());
    if (!s.empty() && s.back() == '}')
        s.pop_back();
    const std::size_t comma = s.find(',');
    if (comma == std::string::npos)
        return QSizeF(parseComponent(s), 0.0);
    return QSizeF(parseComponent(s.substr(0, comma)), parseComponent(s.substr(comma + 1)));
}

} // namespace SizeText
