#include "platform/OpenPanel.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cmath>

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
    m_allowedTypes = types;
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

void OpenPanel::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    if (!m_fitted) {
        m_fitted = true;
        fitColumns();
    }
}

void OpenPanel::fitColumns()
{
    // The dialog sizes its detail columns for short texts (a type like
    // "mp3Folder", a date with a two-digit year), so the movie types and the
    // dates it shows are cut. Widen those columns and the sidebar to what
    // they show, and the panel with them.
    auto *tree = findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *sidebar = findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!tree || !sidebar || !splitter || splitter->count() != 2 || tree->header()->count() < 4)
        return;
    QHeaderView *header = tree->header();
    const QFontMetrics metrics(tree->font());
    const int padding = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1)
        + metrics.averageCharWidth();
    auto widest = [&metrics, padding](const QStringList &texts) {
        int width = 0;
        for (const QString &text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width + padding;
    };

    // What the file system model writes in each column, at its widest.
    const QLocale locale = QLocale::system();
    QStringList sizes;
    for (int power = 1; power <= 4; ++power)
        sizes << locale.formattedDataSize(qint64(1023.99 * std::pow(1024.0, power)));
    QStringList types{QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")};
    const QMimeDatabase mimeTypes;
    for (const QString &type : std::as_const(m_allowedTypes)) {
        const QMimeType mime = mimeTypes.mimeTypeForFile(QStringLiteral("x.") + type, QMimeDatabase::MatchExtension);
        types << (mime.comment().isEmpty() ? mime.name() : mime.comment());
    }
    QStringList dates;
    for (int month = 1; month <= 12; ++month)
        dates << locale.toString(QDateTime(QDate(2000, month, 28), QTime(20, 48, 58)), QLocale::ShortFormat);
    // Long names want room too, where the screen has it.
    const int wanted[] = {metrics.horizontalAdvance(QString(44, QLatin1Char('n'))), widest(sizes), widest(types),
                          widest(dates)};
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column,
                              std::max({header->sectionSize(column), header->sectionSizeHint(column), wanted[column]}));

    // Widen the panel by what the columns and the sidebar lack, within the screen.
    QList<int> panes = splitter->sizes();
    const int sidebarWanted = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + metrics.averageCharWidth();
    const int sidebarGrowth = std::max(0, sidebarWanted - panes.at(0));
    // In the list view the hidden tree has no width of its own yet; both
    // views fill the same place.
    auto *list = findChild<QListView *>(QStringLiteral("listView"));
    const QAbstractItemView *shown = tree->isVisibleTo(this) || !list ? static_cast<QAbstractItemView *>(tree) : list;
    const int columnsGrowth = std::max(0, header->length() - shown->viewport()->width());
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    const int oldWidth = width();
    int newWidth = oldWidth + sidebarGrowth + columnsGrowth;
    if (available.isValid())
        newWidth = std::min(newWidth, available.width() - (frameGeometry().width() - oldWidth));
    if (newWidth > oldWidth) {
        resize(newWidth, height());
        // Kept centred where it was, and on the screen.
        QRect frame = frameGeometry();
        frame.moveLeft(frame.left() - (newWidth - oldWidth) / 2);
        if (available.isValid()) {
            frame.moveLeft(std::min(frame.left(), available.right() - frame.width() + 1));
            frame.moveLeft(std::max(frame.left(), available.left()));
        }
        move(frame.topLeft());
    }
    const int added = std::max(0, newWidth - oldWidth);
    const int sidebarWidth = panes.at(0) + std::min(sidebarGrowth, added);
    panes = {sidebarWidth, panes.at(0) + panes.at(1) + added - sidebarWidth};
    splitter->setSizes(panes);

    // On a screen too narrow for all of it, the name column gives way.
    const int shortfall = sidebarGrowth + columnsGrowth - added;
    if (shortfall > 0)
        header->resizeSection(0, std::max(header->sectionSize(0) - shortfall, 12 * metrics.averageCharWidth()));
}
