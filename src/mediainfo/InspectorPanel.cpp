/*
 * Builds the inspector's tool window: a centred tab bar, a stacked widget that holds the
 * information page (three fixed-width table views) and the metadata form, and a status row with a
 * hidden busy bar. The widgets sit in public members for InspectorController to wire up. The panel
 * itself only connects Return in each field to the OK button. However the panel is closed, it
 * emits windowWillClose once the close is accepted.
 */
#include "mediainfo/InspectorPanel.h"

#include "mediainfo/InfoTableView.h"
#include "mediainfo/InfoTemplate.h"
#include "mediainfo/MediaInfoModel.h"
#include "platform/KeyboardAccess.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A view for one table, as tall as the table it will show at least, so that
// the panel keeps its size as tables come and go.
InfoTableView *tableView(QWidget *parent, const QString &name, const QString &htmlTemplate)
{
    auto *view = new InfoTableView(340, parent);
    view->setObjectName(name);
    // One sample value goes into each "%@" place, so the view reserves the height of a filled
    // table. Example: a template with four places gets four "00:00:00" values.
    const InfoTemplate::Values sample(htmlTemplate.count(QStringLiteral("%@")), QStringLiteral("00:00:00"));
    view->reserveHeightFor(MediaInfoModel::styledTextFromHTML(InfoTemplate::fill(htmlTemplate, sample)));
    return view;
}

QLineEdit *field(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setClearButtonEnabled(true);
    return edit;
}

} // namespace

InspectorPanel::InspectorPanel(QWidget *owner)
    : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("inspectorPanel"));
    setWindowTitle(tr("Inspector"));
    // Brought to the front without taking the keyboard from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    KeyboardAccess::closeWithEscape(this);

    auto *layout = new QVBoxLayout(this);
    // The panel takes the size of what it shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);

    inspectorBar = new QTabBar(this);
    inspectorBar->setObjectName(QStringLiteral("inspectorBar"));
    // No base line, tabs sized to their text and no scroll arrows keep the bar compact between the
    // two stretches that centre it.
    inspectorBar->setDrawBase(false);
    inspectorBar->setExpanding(false);
    inspectorBar->setUsesScrollButtons(false);
    inspectorBar->addTab(tr("Info"));
    inspectorBar->addTab(tr("Metadata"));
    auto *barRow = new QHBoxLayout;
    barRow->addStretch(1);
    barRow->addWidget(inspectorBar);
    barRow->addStretch(1);
    layout->addLayout(barRow);

    tabView = new QStackedWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    // Page order must match the bar's tab order, information then metadata, because switchViewMode
    // maps a segment index straight to a page index.
    tabView->addWidget(buildInfoPage());
    tabView->addWidget(buildMetadataPage());
    layout->addWidget(tabView, 1);

    progressIndicator = new QProgressBar(this);
    progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator->setTextVisible(false);
    progressIndicator->setFixedSize(120, 8);
    // The indicator starts in a not-busy range; showProgressIndicator switches it to 0..0 while
    // busy.
    progressIndicator->setRange(0, 1);
    progressIndicator->hide();
    auto *statusRow = new QHBoxLayout;
    statusRow->addStretch(1);
    statusRow->addWidget(progressIndicator);
    // Keeps the row's height whether the indicator shows or not.
    statusRow->addStrut(progressIndicator->height());
    layout->addLayout(statusRow);
}

QWidget *InspectorPanel::buildInfoPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    generalView = tableView(page, QStringLiteral("generalView"), InfoTemplate::general());
    videoView = tableView(page, QStringLiteral("videoView"), InfoTemplate::video());
    audioView = tableView(page, QStringLiteral("audioView"), InfoTemplate::audio());
    layout->addWidget(generalView);
    layout->addWidget(videoView);
    layout->addWidget(audioView);
    layout->addStretch(1);
    return page;
}

QWidget *InspectorPanel::buildMetadataPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *form = new QFormLayout;
    // Fields stretch to the form's width.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    authorField = field(page, QStringLiteral("authorField"));
    copyrightField = field(page, QStringLiteral("copyrightField"));
    titleField = field(page, QStringLiteral("titleField"));
    descriptionField = field(page, QStringLiteral("descriptionField"));
    albumField = field(page, QStringLiteral("albumField"));
    trackField = field(page, QStringLiteral("trackField"));
    genreField = field(page, QStringLiteral("genreField"));
    commentsField = field(page, QStringLiteral("commentsField"));
    form->addRow(tr("Author:"), authorField);
    form->addRow(tr("Copyright:"), copyrightField);
    form->addRow(tr("Title:"), titleField);
    form->addRow(tr("Description:"), descriptionField);
    form->addRow(tr("Album:"), albumField);
    form->addRow(tr("Track:"), trackField);
    form->addRow(tr("Genre:"), genreField);
    form->addRow(tr("Comments:"), commentsField);
    layout->addLayout(form);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton(tr("Cancel"), page);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    confirmButton = new QPushButton(tr("OK"), page);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    confirmButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirmButton);
    layout->addLayout(buttons);

    // Return in a field presses the default button, as in any panel.
    for (QLineEdit *edit : {authorField, copyrightField, titleField, descriptionField, albumField, trackField,
                            genreField, commentsField})
        connect(edit, &QLineEdit::returnPressed, confirmButton, &QPushButton::click);
    return page;
}

void InspectorPanel::closeEvent(QCloseEvent *event)
{
    // windowWillClose is emitted only for an accepted close, so a refused close keeps the editor's
    // unconfirmed edits marked.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT windowWillClose();
}
