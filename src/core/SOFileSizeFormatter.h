#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

// Writes a byte count with a unit letter: "512 B", "1.5 MB", "1024 KB".
//
// Binary units (1024) unless base-ten units are switched on. The number is
// written with at most maximumFractionDigits digits, rounded to nearest with
// ties to even on its exact binary value, trailing zeros dropped, the
// locale's decimal separator and no grouping.
class SOFileSizeFormatter
{
public:
    QString stringFromNumber(double bytes) const;
    QString stringFromNumber(std::int64_t bytes) const { return stringFromNumber(double(bytes)); }

    void setUseBaseTenUnits(bool value) { m_useBaseTenUnits = value; }
    bool isUsingBaseTenUnits() const { return m_useBaseTenUnits; }

    void setMaximumFractionDigits(int digits) { m_maximumFractionDigits = digits < 0 ? 0 : digits; }
    int maximumFractionDigits() const { return m_maximumFractionDigits; }

    void setLocale(const QLocale &locale) { m_locale = locale; }

    // The number alone, formatted as above.
    QString formatNumber(double value) const;

private:
    bool m_useBaseTenUnits = false;
    int m_maximumFractionDigits = 0;
    QLocale m_locale;
};
