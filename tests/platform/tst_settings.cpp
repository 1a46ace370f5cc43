/*
 * Tests Settings, the shared key-value store with registered defaults, and two value formats:
 * SizeText writes a pair of doubles as "{x, y}" text and reads it back, and ColorArchive packs a
 * QColor into bytes and unpacks it. A default answers a read but is never written to the file. A
 * stored value outlives a reopen and hides the default until it is removed. All tests use
 * Settings::standard(), so each removes the keys it stores.
 */
#include "common/TestMain.h"

#include "platform/ColorArchive.h"
#include "platform/Settings.h"
#include "platform/SizeText.h"

#include <QFile>
#include <QLocale>

#include <clocale>
#include <cmath>
#include <limits>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registeredDefaultsReadFromEmptyStoreWithoutWriting()
    {
        Settings &settings = Settings::standard();
        settings.synchronize();
        QCOMPARE(settings.stringForKey("RQTextField"), QStringLiteral("Text Watermark"));
        QCOMPARE(settings.floatForKey("RQBrowserZoom"), 1.0f);
        // Both default position strings read back as a zero size.
        QCOMPARE(SizeText::sizeFromString(settings.stringForKey("RQImageWatermarkPosition")), QSizeF(0, 0));
        QCOMPARE(SizeText::sizeFromString(settings.stringForKey("RQTextWatermarkPosition")), QSizeF(0, 0));
        const auto text = ColorArchive::unarchive(settings.dataForKey("RQTextColor"));
        const auto stroke = ColorArchive::unarchive(settings.dataForKey("RQStrokeColor"));
        QVERIFY(text && stroke);
        // The default text colour has red and blue at 0.5, within 1e-4 rather than exactly, at
        // full alpha.
        QVERIFY(qAbs(text->redF() - 0.5f) < 1e-4f && qAbs(text->blueF() - 0.5f) < 1e-4f);
        QCOMPARE(text->alphaF(), 1.0f);
        QCOMPARE(stroke->rgba(), qRgba(0, 0, 0, 255));
        QVERIFY(!settings.stringForKey("RQTextFontFamily").isEmpty());

        // Registering is not storing: nothing reached the file.
        for (const QString &key : settings.registeredKeys())
            QVERIFY2(!settings.hasStoredValue(key), qPrintable(key));
        // The file may not exist yet; when it does, no key with the RQ prefix may appear in it.
        QFile file(settings.fileName());
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains("RQ"));

        // The order of the table.
        QCOMPARE(settings.registeredKeys(),
                 QStringList({"RQImageWatermarkPosition", "RQTextWatermarkPosition", "RQTextField", "RQTextColor",
                              "RQStrokeColor", "RQTextFontFamily", "RQBrowserZoom"}));
        // No default for these.
        QVERIFY(!settings.objectForKey("RQMetadata").isValid());
        QVERIFY(!settings.objectForKey("RQMovieVolume").isValid());
        QVERIFY(!settings.objectForKey("RQMovieMute").isValid());
    }

    void storedValueSurvivesRestartAndBeatsTheDefault()
    {
        Settings &settings = Settings::standard();
        // Zoom is stored as a float variant, and the position is stored with a negative zero
        // width.
        settings.setObject(QVariant(0.25f), "RQBrowserZoom");
        settings.setString(SizeText::stringFromSize(-0.0, 0.125), "RQTextWatermarkPosition");
        settings.synchronize();
        // A restart: the store is reopened and the defaults registered again.
        TestMain::openSettings();
        // After the reopen, the stored 0.25 wins over the registered 1.0.
        QCOMPARE(settings.floatForKey("RQBrowserZoom"), 0.25f);
        const QSizeF pos = SizeText::sizeFromString(settings.stringForKey("RQTextWatermarkPosition"));
        // A compare with 0 would not tell -0.0 apart, so signbit shows that the sign survived the
        // text.
        QVERIFY(std::signbit(pos.width()));
        QCOMPARE(pos.height(), 0.125);
        settings.removeObject("RQBrowserZoom");
        settings.removeObject("RQTextWatermarkPosition");
        // Removing the stored value brings the registered default back.
        QCOMPARE(settings.floatForKey("RQBrowserZoom"), 1.0f);
    }

    void sizeText_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("text");
        // Each text is the exact written form: integers without a decimal point, negative zero as
        // "-0", and the shortest digits that read back to the same double, such as 1/3 as sixteen
        // 3s.
        QTest::newRow("zero") << 0.0 << 0.0 << "{0, 0}";
        QTest::newRow("negative zero") << -0.0 << 0.0 << "{-0, 0}";
        QTest::newRow("both negative zero") << -0.0 << -0.0 << "{-0, -0}";
        QTest::newRow("fractions") << 0.25 << -0.125 << "{0.25, -0.125}";
        QTest::newRow("shortest round trip") << 0.1 << 1.0 / 3.0 << "{0.1, 0.3333333333333333}";
        QTest::newRow("integers") << 800.0 << -450.0 << "{800, -450}";
    }

    void sizeText()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, text);
        // A locale with a decimal comma changes nothing.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const char *previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        QCOMPARE(SizeText::stringFromSize(x, y), text);
        const QSizeF back = SizeText::sizeFromString(text);
        QCOMPARE(back.width(), x);
        QCOMPARE(back.height(), y);
        QCOMPARE(std::signbit(back.width()), std::signbit(x));
        QCOMPARE(std::signbit(back.height()), std::signbit(y));
        // setlocale returns null when de_DE is not installed; the C locale is restored only if it
        // was changed.
        if (previous)
            std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale::c());
    }

    void sizeTextReadsOddInput()
    {
        // Spaces around the numbers and the comma are accepted.
        QCOMPARE(SizeText::sizeFromString("{ 3 ,4 }"), QSizeF(3, 4));
        // An unreadable number gives 0 for that side only.
        QCOMPARE(SizeText::sizeFromString("{abc, 2}"), QSizeF(0, 2));
        QCOMPARE(SizeText::sizeFromString(""), QSizeF(0, 0));
        // A leading plus is read, and 1e-400 underflows to 0; below, 1e400 overflows to infinity
        // and nan stays NaN.
        QCOMPARE(SizeText::sizeFromString("{+1.5, 1e-400}"), QSizeF(1.5, 0));
        QVERIFY(std::isnan(SizeText::sizeFromString("{nan, 0}").width()));
        QVERIFY(std::isinf(SizeText::sizeFromString("{1e400, 0}").width()));
    }

    void colorArchive()
    {
        // A colour with half alpha must come back with the same 16-bit channels.
        const QColor color = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f);
        const auto back = ColorArchive::unarchive(ColorArchive::archive(color));
        QVERIFY(back);
        QCOMPARE(back->rgba64(), color.rgba64());
        // Empty, foreign and truncated data all give no colour.
        QVERIFY(!ColorArchive::unarchive(QByteArray()));
        QVERIFY(!ColorArchive::unarchive(QByteArray("not a colour")));
        QByteArray truncated = ColorArchive::archive(color);
        truncated.chop(3);
        QVERIFY(!ColorArchive::unarchive(truncated));
        // Through a real settings file.
        Settings::standard().setObject(ColorArchive::archive(color), "RQTextColor");
        Settings::standard().synchronize();
        // The value is written and synchronized, and the file is then opened again, so the read
        // has to come back through the file.
        Settings::standard().useFile(TestMain::settingsFile());
        QCOMPARE(ColorArchive::unarchive(Settings::standard().dataForKey("RQTextColor"))->rgba64(), color.rgba64());
        // The stored colour is removed so later reads see the default.
        Settings::standard().removeObject("RQTextColor");
    }
};

RQ_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
