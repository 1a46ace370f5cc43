/*
 * Supplies application-wide behaviour. It registers a table of default settings with the shared
 * Settings store and makes the application quit when its last window closes. It also closes a
 * watched window's visible child windows when that window closes, and opens the configured
 * website. Following a window works through this object's event filter, which watchWindow
 * installs, so only windows passed there have their children closed.
 */
#include "core/AppDelegate.h"

#include "platform/ColorArchive.h"
#include "platform/Settings.h"
#include "platform/SizeText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QUrl>
#include <QWidget>

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
    // The constructor asks its own policy method, which returns true, so closing the last window
    // ends the application.
    QApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed(this));
}

QList<QPair<QString, QVariant>> AppDelegate::defaultSettings()
{
    // The family of the font for user text at 24 points.
    QFont userFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    userFont.setPointSize(24);
    // Positions are stored as SizeText strings and colours in ColorArchive form. Both watermark
    // positions start at 0,0, the text colour is mid grey and the stroke black.
    return {
        {QStringLiteral("RQImageWatermarkPosition"), SizeText::stringFromSize(0.0, 0.0)},
        {QStringLiteral("RQTextWatermarkPosition"), SizeText::stringFromSize(0.0, 0.0)},
        {QStringLiteral("RQTextField"), QStringLiteral("Text Watermark")},
        {QStringLiteral("RQTextColor"), ColorArchive::archive(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f))},
        {QStringLiteral("RQStrokeColor"), ColorArchive::archive(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f))},
        {QStringLiteral("RQTextFontFamily"), QFontInfo(userFont).family()},
        {QStringLiteral("RQBrowserZoom"), QVariant(1.0f)},
    };
}

void AppDelegate::initialize()
{
    Settings::standard().registerDefaults(defaultSettings());
}

QString AppDelegate::websiteAddress()
{
    return QStringLiteral(APP_WEBSITE_URL);
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed(QObject *) const
{
    return true;
}

void AppDelegate::watchWindow(QWidget *window)
{
    if (window)
        window->installEventFilter(this);
}

void AppDelegate::windowWillClose(QWidget *window)
{
    if (!window)
        return;
    // Only direct children are examined, so a window parented to a nested child widget is not
    // closed here.
    const auto children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // Hidden child windows are skipped, so a child that is already closed is not closed again.
        if (child->isWindow() && child->isVisible())
            child->close();
    }
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the close event before the window itself handles it.
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && event->isAccepted())
            windowWillClose(window);
    }
    // The base filter returns false, so the close event still reaches the window.
    return QObject::eventFilter(watched, event);
}

void AppDelegate::goToWebsite()
{
    QDesktopServices::openUrl(QUrl(websiteAddress()));
}
