#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RQObject;

// The three HTML tables of the inspector's information tab. Each template
// has one "%@" place per value; values go in, in order, HTML-escaped.
class InfoTemplate
{
public:
    using Values = QList<std::optional<QString>>;

    // The bundled templates (":/inspector/<name>.html").
    static QString general();
    static QString video();
    static QString audio();

    // The field names read from video and audio stream 0, in the order of
    // their rows.
    static QStringList videoFields();
    static QStringList audioFields();

    // Name, size, duration and dimension of the item; all missing without one.
    static Values generalValues(const RQObject *item);

    // Replaces each "%@" of the template, left to right and in one pass, with
    // the next value: escaped for HTML, "(null)" when it is missing. Text
    // inside a value ("%@", "%2", markup) is never read as a place. Places
    // beyond the last value count as missing.
    static QString fill(const QString &htmlTemplate, const Values &values);

    // The text a missing value shows as.
    static QString missingValueText() { return QStringLiteral("(null)"); }

private:
    static QString load(const QString &name);
};
