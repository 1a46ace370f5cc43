#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The export's progress sheet: a window-modal dialog over the main window
// with the item being exported, a progress bar (0 to 1000 for the item's
// fraction done) and a Cancel button. Closing it (Escape, the window's close)
// asks to cancel instead of hiding it.
class ProgressSheet : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressSheet(QWidget *parent = nullptr);

    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // "Exporting 2 of 5", and the file's name below.
    void showItem(quint64 number, quint64 count, const QString &fileName);
    QString statusText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

Q_SIGNALS:
    void cancelRequested();

private:
    QLabel *m_statusLabel = nullptr;
    QLabel *m_fileLabel = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
