#pragma once

#include <QFileDialog>
#include <QStringList>

class QLabel;

// An open panel that chooses files and folders together, several at once,
// with a message above the file list. Folders open with a double click; the
// Open button takes whatever is selected, folders included. It opens wide
// enough to show its sidebar and every column of the detail view whole, as
// far as the screen allows.
class OpenPanel : public QFileDialog
{
    Q_OBJECT

public:
    explicit OpenPanel(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    // Restricts the listed files to these extensions (lower case, no full stop).
    void setAllowedFileTypes(const QStringList &types);

    // The chosen files and folders, in the order they were listed.
    QStringList chosenPaths() const { return m_chosenPaths; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

Q_SIGNALS:
    void pathsChosen(const QStringList &paths);

private:
    QStringList selectedPathsInView() const;
    void fitColumns();

    QLabel *m_message = nullptr;
    QStringList m_chosenPaths;
    QStringList m_allowedTypes;
    bool m_fitted = false;
};
