#pragma once

#include "core/AppDelegate.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QTemporaryDir>

// Sets a benchmark's process up as the application's main() does, once the
// QApplication exists, but over a settings file in settingsDir: a benchmark
// never reads or writes the user's own settings.
inline void prepareBenchApplication(const QTemporaryDir &settingsDir)
{
    QApplication::setOrganizationName(QStringLiteral("VideoWatermarkBench"));
    QApplication::setApplicationName(QStringLiteral("VideoWatermarkBench"));
    ProcessLocale::prepareAfterApplication();
    Settings::standard().useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    AppDelegate::initialize();
}
