/*
 * Writes an offscreen-platform screen file with three side-by-side screens whose device pixel
 * ratios are 1, 1.5 and 2, and finds a screen by its ratio. prepare has to run before the
 * QApplication is made, because it rewrites QT_QPA_PLATFORM, which Qt reads when the application
 * starts. It only acts when the platform is already set to offscreen.
 */
#include "common/TestScreens.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace TestScreens {

void prepare()
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        return;
    // Static, so the folder and its file last as long as the process that reads them.
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return;
    // The screens sit side by side at x 0, 1600 and 3200, each 1600x1200 at 96 dpi.
    file.write(R"({"screens": [
        {"name": "ratio 1", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 1},
        {"name": "ratio 1.5", "x": 1600, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 1.5},
        {"name": "ratio 2", "x": 3200, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 2}]})");
    file.close();
    // A failure to make the file returns before this line, which leaves the plain offscreen
    // platform with no extra screens.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(path));
}

QScreen *withRatio(qreal ratio)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        // The ratio is compared with qFuzzyCompare, and the first match in the application's
        // screen order is returned.
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    }
    return nullptr;
}

} // namespace TestScreens
