#pragma once

#include <QObject>
#include <QPair>
#include <QVariant>

class QWidget;

// Application-wide behaviour: the registered default settings, quitting after
// the last window, closing a window's child windows with it, and the
// website action.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject *parent = nullptr);

    // Registers the default settings, in their table order. Run once at
    // start, after the QApplication exists and before anything reads a setting.
    static void initialize();
    static QList<QPair<QString, QVariant>> defaultSettings();

    // The address the website action opens (a build-time configuration value).
    static QString websiteAddress();

    bool applicationShouldTerminateAfterLastWindowClosed(QObject *sender) const;

    // Closes the window's child windows (tool windows and panels parented to
    // it) when it closes. Install on each window whose children must follow it.
    void watchWindow(QWidget *window);
    void windowWillClose(QWidget *window);

    void applicationWillTerminate() {}

public Q_SLOTS:
    void goToWebsite();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
