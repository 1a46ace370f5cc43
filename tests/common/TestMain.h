#pragma once

#include "common/GuiTestMain.h"
#include "core/AppDelegate.h"

#include <QApplication>

namespace TestMain {

// Opens the private settings file and registers the defaults, as the
// application does at start; called again, it stands for a restart.
inline void openSettings()
{
    openSettingsFile();
    AppDelegate::initialize();
}

inline void prepareApplication()
{
    prepareProcess();
    openSettings();
}

} // namespace TestMain

// `beforeApplication` is a statement run before the QApplication is made
// (TestScreens::prepare(), say).
#define RQ_TEST_MAIN_WITH(TestObject, beforeApplication) \
    RQ_TEST_MAIN_OF(QApplication, TestObject, beforeApplication, TestMain::prepareApplication())

#define RQ_TEST_MAIN(TestObject) RQ_TEST_MAIN_WITH(TestObject, (void)0)
