/*
 * Loads the inspector's three HTML table templates from resources and fills their "%@" places with
 * values in order. The static locals in general, video and audio load each template once per
 * process, so a resource that fails to load stays empty for the whole run. fill scans only the
 * template and never the result it builds, so text taken from a value is never searched for
 * places.
 */
#include "mediainfo/InfoTemplate.h"

#include "core/RQObject.h"

#include <QFile>

QString InfoTemplate::load(const QString &name)
{
    QFile file(QStringLiteral(":/inspector/%1.html").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Leading and trailing whitespace of the resource is dropped. An unreadable resource gives an
    // empty template, and fill returns that unchanged.
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString InfoTemplate::general()
{
    static const QString text = load(QStringLiteral("general"));
    return text;
}

QString InfoTemplate::video()
{
    static const QString text = load(QStringLiteral("video"));
    return text;
}

QString InfoTemplate::audio()
{
    static const QString text = load(QStringLiteral("audio"));
    return text;
}

QStringList InfoTemplate::videoFields()
{
    return {QStringLiteral("Format"), QStringLiteral("DisplayAspectRatio/String"), QStringLiteral("BitRate/String"),
            QStringLiteral("FrameRate/String"), QStringLiteral("Language/String")};
}

QStringList InfoTemplate::audioFields()
{
    return {QStringLiteral("Format"), QStringLiteral("Channel(s)/String"), QStringLiteral("BitRate/String"),
            QStringLiteral("SamplingRate/String"), QStringLiteral("Language/String")};
}

InfoTemplate::Values InfoTemplate::generalValues(const RQObject *item)
{
    if (!item)
        return {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    return {item->filename(), item->sizeAttribute(), item->durationAttribute(), item->dimensionAttribute()};
}

QString InfoTemplate::fill(const QString &htmlTemplate, const Values &values)
{
    static const QString place = QStringLiteral("%@");
    QString result;
    // Reserves 64 characters per value as a capacity guess only; longer values just make the
    // string grow.
    result.reserve(htmlTemplate.size() + 64 * values.size());
    qsizetype next = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = htmlTemplate.indexOf(place, from);
        if (at < 0)
            break;
        result += QStringView(htmlTemplate).mid(from, at - from);
        // Example: with two values and three places, the third place finds next == 2, gets nullopt
        // and shows missingValueText().
        const std::optional<QString> value = next < values.size() ? values.at(next) : std::nullopt;
        ++next;
        result += value ? value->toHtmlEscaped() : missingValueText();
        from = at + place.size();
    }
    result += QStringView(htmlTemplate).mid(from);
    return result;
}
