/*
 * Layers in-memory registered defaults under a QSettings store: objectForKey returns the stored
 * value when the key exists and the registered default otherwise. Every typed getter goes through
 * objectForKey and then coerces, giving zero, false or an empty value when nothing is found or the
 * type does not fit. useFile swaps the store, so reads and writes made before it use the default
 * location.
 */
#include "platform/Settings.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

Settings &Settings::standard()
{
    static Settings instance;
    return instance;
}

Settings::Settings()
    : m_store(std::make_unique<QSettings>())
{
}

void Settings::useFile(const QString &path)
{
    // Pending writes reach the old file before it is replaced.
    if (m_store)
        m_store->sync();
    m_store = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void Settings::registerDefaults(const QList<QPair<QString, QVariant>> &defaults)
{
    for (const auto &entry : defaults) {
        // A key registered twice keeps its first place in the order but takes the newer value.
        if (!m_registered.contains(entry.first))
            m_registeredOrder.append(entry.first);
        m_registered.insert(entry.first, entry.second);
    }
}

QVariant Settings::registeredDefault(const QString &key) const
{
    return m_registered.value(key);
}

bool Settings::hasStoredValue(const QString &key) const
{
    return m_store->contains(key);
}

QVariant Settings::objectForKey(const QString &key) const
{
    if (m_store->contains(key))
        return m_store->value(key);
    return m_registered.value(key);
}

QString Settings::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    // Byte arrays and maps give an empty text rather than a conversion.
    if (!v.isValid() || v.metaType().id() == QMetaType::QByteArray || v.metaType().id() == QMetaType::QVariantMap)
        return {};
    return v.toString();
}

double Settings::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    // QSettings' INI form keeps numbers as text; "nan" and "inf" read back here.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("inf") || text == QLatin1String("+inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    return 0.0;
}

float Settings::floatForKey(const QString &key) const
{
    return static_cast<float>(doubleForKey(key));
}

bool Settings::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return false;
    // Text, the form INI files keep values in, is true for "true", "yes" or any nonzero number
    // such as "0.5"; "no", "false" and "0" give false.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    return v.toBool();
}

QByteArray Settings::dataForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return {};
}

QVariantMap Settings::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.metaType().id() == QMetaType::QVariantMap)
        return v.toMap();
    return {};
}

void Settings::setObject(const QVariant &value, const QString &key)
{
    // An invalid value removes the key, so reads fall back to the registered default.
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    m_store->setValue(key, value);
}

void Settings::removeObject(const QString &key)
{
    m_store->remove(key);
}

void Settings::synchronize()
{
    m_store->sync();
}

QString Settings::fileName() const
{
    return m_store->fileName();
}
