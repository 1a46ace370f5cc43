#pragma once

#include <QComboBox>
#include <QList>
#include <QPair>
#include <QPointer>

#include <cstdint>

class AppController;

// The choice of output format: one entry per export option, kept in step
// with AppController's exportOption both ways.
class ExportOptionButton : public QComboBox
{
    Q_OBJECT

public:
    explicit ExportOptionButton(AppController *controller, QWidget *parent = nullptr);

    // The entries in menu order: title and the export option it sets.
    static QList<QPair<QString, std::int64_t>> entries();

private:
    void showOption(std::int64_t option);

    QPointer<AppController> m_controller;
};
