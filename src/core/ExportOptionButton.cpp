/*
 * A combo box lists every export option row by its translated title, with the option value as each
 * item's data; it follows the controller's option through exportOptionChanged and writes the
 * user's pick back through setExportOption.
 */
#include "core/ExportOptionButton.h"

#include "core/AppController.h"
#include "core/ExportOptions.h"

ExportOptionButton::ExportOptionButton(AppController *controller, QWidget *parent)
    : QComboBox(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("exportOptionButton"));
    for (const auto &[title, option] : entries())
        addItem(title, QVariant::fromValue<qint64>(option));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Without a controller the box still lists every entry, but nothing links it to an option.
    if (!controller)
        return;
    showOption(controller->exportOption());
    connect(controller, &AppController::exportOptionChanged, this, [this](qint64 option) { showOption(option); });
    // activated fires only on a user's choice, so showOption's own setCurrentIndex never writes
    // the option back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_controller && index >= 0)
            m_controller->setExportOption(itemData(index).value<qint64>());
    });
}

QList<QPair<QString, std::int64_t>> ExportOptionButton::entries()
{
    QList<QPair<QString, std::int64_t>> entries;
    for (const ExportOptions::Row &row : ExportOptions::rows())
        entries.append({tr(row.label), row.option});
    return entries;
}

void ExportOptionButton::showOption(std::int64_t option)
{
    // A value without an entry of its own (set from elsewhere) shows the
    // entry of the row it takes, which writes the same kind of file.
    const int index = findData(QVariant::fromValue<qint64>(ExportOptions::rowForOption(option).option));
    // An alias value such as 31 maps to the .m4v row's value 5 first.
    if (index != currentIndex())
        setCurrentIndex(index);
}
