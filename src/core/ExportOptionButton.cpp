#include "core/ExportOptionButton.h"

#include "core/AppController.h"

ExportOptionButton::ExportOptionButton(AppController *controller, QWidget *parent)
    : QComboBox(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("exportOptionButton"));
    for (const auto &[title, option] : entries())
        addItem(title, QVariant::fromValue<qint64>(option));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (!controller)
        return;
    showOption(controller->exportOption());
    connect(controller, &AppController::exportOptionChanged, this, [this](qint64 option) { showOption(option); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_controller && index >= 0)
            m_controller->setExportOption(itemData(index).value<qint64>());
    });
}

QList<QPair<QString, std::int64_t>> ExportOptionButton::entries()
{
    return {
        {tr("QuickTime Movie (.mov)"), 0},
        {tr("MPEG-4 Video (.mp4)"), 2},
        {tr("MPEG-4 Video (.m4v)"), 5},
        {tr("Matroska Video (.mkv)"), 4},
        {tr("AVI Video (.avi)"), 1},
        {tr("Flash Video (.flv)"), 3},
        {tr("MPEG-1 Video (.mpg)"), 6},
        {tr("Windows Media Video (.wmv)"), 7},
        {tr("WebM Video (.webm)"), 8},
    };
}

void ExportOptionButton::showOption(std::int64_t option)
{
    int index = findData(QVariant::fromValue<qint64>(option));
    if (index < 0) {
        // A value without an entry of its own (set from elsewhere): show the
        // entry that writes the same kind of file.
        index = option >= 30 && option <= 33 ? findData(QVariant::fromValue<qint64>(5))
                                             : findData(QVariant::fromValue<qint64>(0));
    }
    if (index != currentIndex())
        setCurrentIndex(index);
}
