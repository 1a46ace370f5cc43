#pragma once

#include "platform/ProcessLocale.h"
#include "platform/Settings.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

// Sets the process up as the application does (locale, names), but with the
// settings in a private file and a private cache folder, so a test never reads or writes the user's own
// settings. Tests of the layers without widgets run on a QGuiApplication and
// use RQ_GUI_TEST_MAIN; common/TestMain.h adds the widgets and the
// application's registered defaults.
namespace TestMain {

inline QString settingsFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("settings.ini"));
}

inline void openSettingsFile()
{
    Settings::standard().useFile(settingsFile());
}

inline void prepareProcess()
{
    // A private cache folder too, for this process and the programs it starts.
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("VideoWatermarkTests"));
    QCoreApplication::setApplicationName(QStringLiteral("VideoWatermarkTests"));
    ProcessLocale::prepareAfterApplication();
}

} // namespace TestMain

// A test's main(): `beforeApplication` is a statement run before the
// application object is made, `prepare` one run after it.
#define RQ_TEST_MAIN_OF(Application, TestObject, beforeApplication, prepare) \
    int main(int argc, char *argv[])                                         \
    {                                                                        \
        ProcessLocale::prepareCharacterType();                               \
        beforeApplication;                                                   \
        Application app(argc, argv);                                         \
        prepare;                                                             \
        TestObject tc;                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                           \
        return QTest::qExec(&tc, argc, argv);                                \
    }

#define RQ_GUI_TEST_MAIN(TestObject)                                 \
    RQ_TEST_MAIN_OF(QGuiApplication, TestObject, (void)0,            \
                    (TestMain::prepareProcess(), TestMain::openSettingsFile()))
