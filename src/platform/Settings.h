#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The user-defaults store: values the user stored win over registered
// defaults; registering defaults writes nothing to disk.
//
// One shared instance (standard()) backs the application. Tests point it at
// a file of their own with useFile() before anything reads a setting.
class Settings
{
public:
    static Settings &standard();

    // Reopens the shared store on the given INI file (tests, tools). Keeps the
    // registered defaults.
    void useFile(const QString &path);

    // Registered defaults are kept in memory only, in the order given.
    void registerDefaults(const QList<QPair<QString, QVariant>> &defaults);
    QVariant registeredDefault(const QString &key) const;
    QStringList registeredKeys() const { return m_registeredOrder; }

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    bool hasStoredValue(const QString &key) const;

    QString stringForKey(const QString &key) const;     // empty when unset or not text
    double doubleForKey(const QString &key) const;      // 0 when unset; NaN survives
    float floatForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;

    void setObject(const QVariant &value, const QString &key);
    void setString(const QString &value, const QString &key) { setObject(value, key); }
    void setDouble(double value, const QString &key) { setObject(value, key); }
    void setBool(bool value, const QString &key) { setObject(value, key); }
    void removeObject(const QString &key);

    // Writes pending changes to disk now.
    void synchronize();

    QString fileName() const;

private:
    Settings();
    std::unique_ptr<QSettings> m_store;
    QHash<QString, QVariant> m_registered;
    QStringList m_registeredOrder;
};
