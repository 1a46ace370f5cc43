/*
 * Builds the export's progress dialog: a status line, a file line, a bar and a Cancel button,
 * stacked top to bottom. showItem fills the two labels; whoever drives the export sets the bar
 * through progressIndicator(). A click on Cancel and every reject path only emit cancelRequested,
 * so the dialog does not close itself.
 */
#include "core/ProgressSheet.h"

#include "platform/KeyboardAccess.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressSheet::ProgressSheet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("progressSheet"));
    setWindowTitle(tr("Exporting"));
    setWindowModality(Qt::WindowModal);
    setModal(true);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("progressStatus"));
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("progressFile"));
    // Plain text, so a file name holding "<" or "&" is shown as written and not read as markup.
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_fileLabel->setMinimumWidth(360);
    m_progressIndicator = new QProgressBar(this);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    // A fraction is shown in thousandths: 0.25 done is the value 250.
    m_progressIndicator->setRange(0, 1000);
    m_progressIndicator->setValue(0);
    m_progressIndicator->setTextVisible(false);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("progressCancel"));
    // Not auto-default, so a focused Cancel does not become the default button and Enter alone
    // does not cancel the export.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProgressSheet::cancelRequested);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_progressIndicator);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    // Fixed to the height the layout asks for: the dialog can be widened for long names but not
    // made taller.
    setFixedHeight(sizeHint().height());
}

void ProgressSheet::showItem(quint64 number, quint64 count, const QString &fileName)
{
    m_statusLabel->setText(tr("Exporting %1 of %2").arg(number).arg(count));
    m_fileLabel->setText(fileName);
}

QString ProgressSheet::statusText() const
{
    return m_statusLabel->text();
}

void ProgressSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cancel has the focus from the start: show it, so that Space is seen to press it.
    KeyboardAccess::showFocusAtOnce(this);
}

void ProgressSheet::reject()
{
    // QDialog::reject is not called, so Escape and the close box leave the dialog open and only
    // ask to cancel.
    Q_EMIT cancelRequested();
}
