#pragma once

#include "core/AppDelegate.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

// Sets the process up as the application does (locale, names, registered
// defaults), but with the settings in a private file, so a test never reads
// or writes the user's own settings.
namespace TestMain {

inline QString settingsFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("settings.ini"));
}

// Opens the private settings file and registers the defaults, as the
// application does at start; called again, it stands for a restart.
inline void openSettings()
{
    Settings::standard().useFile(settingsFile());
    AppDelegate::initialize();
}

inline void prepareApplication()
{
    QApplication::setOrganizationName(QStringLiteral("VideoWatermarkTests"));
    QApplication::setApplicationName(QStringLiteral("VideoWatermarkTests"));
    ProcessLocale::prepareAfterApplication();
    openSettings();
}

} // namespace TestMain

// `beforeApplication` is a statement run before the QApplication is made
// (TestScreens::prepare(), say).
#define RQ_TEST_MAIN_WITH(TestObject, beforeApplication)          \
    int main(int argc, char *argv[])                              \
    {                                                             \
        ProcessLocale::prepareCharacterType();                    \
        beforeApplication;                                        \
        QApplication app(argc, argv);                             \
        TestMain::prepareApplication();                           \
        TestObject tc;                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                \
        return QTest::qExec(&tc, argc, argv);                     \
    }

#define RQ_TEST_MAIN(TestObject) RQ_TEST_MAIN_WITH(TestObject, (void)0)
