#include "platform/OpenPanel.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

#include <algorithm>

OpenPanel::OpenPanel(QWidget *parent)
    : QFileDialog(parent)
{
    // The platform's own dialog cannot choose files and folders together.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowModality(Qt::WindowModal);

    // The message sits in a row of its own above everything else.
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("openPanelMessage"));
    m_message->hide();
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        struct Placed
        {
            QLayoutItem *item;
            int row, column, rowSpan, columnSpan;
        };
        QList<Placed> placed;
        for (int i = grid->count() - 1; i >= 0; --i) {
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            placed.prepend({grid->takeAt(i), row, column, rowSpan, columnSpan});
        }
        for (const Placed &p : placed)
            grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
        grid->addWidget(m_message, 0, 0, 1, std::max(1, grid->columnCount()));
    }
}

void OpenPanel::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QString OpenPanel::message() const
{
    return m_message->text();
}

void OpenPanel::setAllowedFileTypes(const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types)
        patterns << QStringLiteral("*.") + type;
    setNameFilter(tr("Movies (%1)").arg(patterns.join(QLatin1Char(' '))));
}

QStringList OpenPanel::selectedPathsInView() const
{
    QStringList paths;
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(findChild<QListView *>(QStringLiteral("listView"))),
                                    static_cast<QAbstractItemView *>(findChild<QTreeView *>(QStringLiteral("treeView")))}) {
        if (!view || !view->isVisible() || !view->selectionModel())
            continue;
        QModelIndexList rows;
        for (const QModelIndex &index : view->selectionModel()->selectedIndexes()) {
            if (index.column() == 0)
                rows << index;
        }
        std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        for (const QModelIndex &row : rows) {
            const QString path = row.data(QFileSystemModel::FilePathRole).toString();
            if (!path.isEmpty() && !paths.contains(path))
                paths << path;
        }
        if (!paths.isEmpty())
            break;
    }
    return paths;
}

void OpenPanel::accept()
{
    // Whatever is selected in the list, folders included, is the choice.
    QStringList paths = selectedPathsInView();
    if (paths.isEmpty()) {
        // Names typed into the file name field.
        for (const QString &path : selectedFiles()) {
            const QFileInfo info(path);
            if (info.exists() && QDir::cleanPath(info.absoluteFilePath()) != QDir::cleanPath(directory().absolutePath()))
                paths << info.absoluteFilePath();
        }
    }
    if (paths.isEmpty()) {
        QFileDialog::accept(); // e.g. a typed folder name: go into it
        return;
    }
    m_chosenPaths = paths;
    QDialog::accept();
    Q_EMIT pathsChosen(m_chosenPaths);
}
