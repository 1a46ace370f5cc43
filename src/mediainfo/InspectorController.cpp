/*
 * Drives the inspector: it builds the panel, keeps the metadata editor in step with the
 * "RQMetadata" setting and the confirmed tags, and runs media analyses. retrieveInfo fills the
 * General table at once on the main thread, then queues an InfoLoadOperation that carries the
 * item's path and a new analysis number on a one-thread pool. loadInfo, refreshModel and setTables
 * run on that thread, read the file through mediaInfoWrapper and send results back through
 * handOff. handOff drops work whose number is no longer m_lastAnalysis, and the cancelled flag
 * together with clear and waitForDone keeps at most one analysis on the wrapper.
 */
#include "mediainfo/InspectorController.h"

#include "mediainfo/InfoLoadOperation.h"
#include "mediainfo/InfoTableView.h"
#include "mediainfo/InfoTemplate.h"
#include "mediainfo/InspectorPanel.h"
#include "mediainfo/MediaInfoModel.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/Settings.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QThreadPool>

InspectorController::InspectorController(QObject *parent)
    : QObject(parent)
    , model(new MediaInfoModel(this))
    , mediaInfoWrapper(std::make_unique<MediaInfoWrapper>())
    , queue(new QThreadPool(this))
    , m_videoTemplate(InfoTemplate::video())
    , m_audioTemplate(InfoTemplate::audio())
{
    queue->setObjectName(QStringLiteral("InspectorQueue"));
    // A single thread means the one MediaInfoWrapper is never used by two analyses at the same
    // time.
    queue->setMaxThreadCount(1);
    // The tags remembered from the last run are in effect from the start, as
    // the editor shows them.
    m_metaDataDict = confirmedTags(storedMetadataTexts());
}

InspectorController::~InspectorController()
{
    // The analysis thread uses mediaInfoWrapper: let nothing queued start and
    // let what runs end before the wrapper goes.
    if (m_lastAnalysisCancelled)
        m_lastAnalysisCancelled->store(true);
    // clear drops operations that have not started, and waitForDone blocks until the running one
    // returns. Both must finish here because mediaInfoWrapper is destroyed after this body.
    queue->clear();
    queue->waitForDone();
    // With an owner, the owner deletes the panel. Without one, the panel has no parent and is
    // deleted here.
    if (inspectorPanel && !inspectorPanel->parent())
        delete inspectorPanel.data();
}

void InspectorController::loadPanel(QWidget *owner)
{
    auto *panel = new InspectorPanel(owner);
    inspectorPanel = panel;
    progressIndicator = panel->progressIndicator;
    inspectorBar = panel->inspectorBar;
    tabView = panel->tabView;
    authorField = panel->authorField;
    copyrightField = panel->copyrightField;
    titleField = panel->titleField;
    descriptionField = panel->descriptionField;
    albumField = panel->albumField;
    trackField = panel->trackField;
    genreField = panel->genreField;
    commentsField = panel->commentsField;

    connect(panel, &InspectorPanel::windowWillClose, this, &InspectorController::windowWillClose);
    // The tab index is ignored here; switchViewMode reads it from the bar again.
    connect(panel->inspectorBar, &QTabBar::currentChanged, this, [this] { switchViewMode(); });
    connect(panel->confirmButton, &QPushButton::clicked, this, [this] { finishEditingMetadata(); });
    connect(panel->cancelButton, &QPushButton::clicked, this, [this] { cancelEditingMetadata(); });

    // The information tab shows the model's three texts.
    const auto bind = [this](void (MediaInfoModel::*changed)(const QTextDocumentFragment &), InfoTableView *view) {
        // Each model signal goes straight to its view, so setting a model text redraws that table.
        connect(model, changed, view, &InfoTableView::setStyledText);
    };
    bind(&MediaInfoModel::generalChanged, panel->generalView);
    bind(&MediaInfoModel::videoChanged, panel->videoView);
    bind(&MediaInfoModel::audioChanged, panel->audioView);

    // Pre-fills at creation so the editor shows the stored tags before any analysis runs.
    fillMetadataFields();
}

const QStringList &InspectorController::metadataKeys()
{
    static const QStringList keys = {RQMetadataAuthor, RQMetadataCopyright, RQMetadataTitle, RQMetadataDescription,
                                     RQMetadataAlbum,  RQMetadataTrack,     RQMetadataGenre, RQMetadataComments};
    return keys;
}

QList<QLineEdit *> InspectorController::metadataFields() const
{
    return {authorField, copyrightField, titleField, descriptionField,
            albumField,  trackField,     genreField, commentsField};
}

QString InspectorController::trimmedMetadataText(const QString &text)
{
    const auto isInLineSpace = [](QChar c) {
        // A line break is not a Separator_Space character, so it is kept. Example: "\t  Song\n "
        // loses the tab, the two spaces and the final space, giving "Song\n".
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isInLineSpace(text.at(begin)))
        ++begin;
    while (end > begin && isInLineSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QMap<QString, QString> InspectorController::confirmedTags(const QStringList &texts)
{
    QMap<QString, QString> tags;
    const QStringList &keys = metadataKeys();
    // Texts pair with keys by position and stop at the shorter list. A text that is empty after
    // trimming gives no tag, so a field holding only spaces leaves its key out.
    for (qsizetype i = 0; i < keys.size() && i < texts.size(); ++i) {
        const QString text = trimmedMetadataText(texts.at(i));
        if (!text.isEmpty())
            tags.insert(keys.at(i), text);
    }
    return tags;
}

QStringList InspectorController::storedMetadataTexts()
{
    Settings &settings = Settings::standard();
    // Returns no texts when the setting is absent, instead of eight empty ones.
    if (!settings.objectForKey(RQMetadata).isValid())
        return {};
    const QVariantMap stored = settings.dictionaryForKey(RQMetadata);
    QStringList texts;
    for (const QString &key : metadataKeys()) {
        const QVariant value = stored.value(key);
        // A value that is not a string still fills its slot with empty text, so positions keep
        // matching metadataKeys.
        texts << (value.typeId() == QMetaType::QString ? value.toString() : QString());
    }
    return texts;
}

void InspectorController::windowWillClose()
{
    setIsClosed(true);
    // What was typed and not confirmed stays in the fields, but the next
    // showing pre-fills them again.
    forgetEdits();
}

void InspectorController::forgetEdits()
{
    for (QLineEdit *field : metadataFields()) {
        if (field)
            field->setModified(false);
    }
}

void InspectorController::switchViewMode()
{
    if (!inspectorBar || !tabView)
        return;
    const int segment = inspectorBar->currentIndex();
    // Skips index -1 (no tab selected) and any segment with no matching page in the stack.
    if (segment >= 0 && segment < tabView->count())
        tabView->setCurrentIndex(segment);
}

void InspectorController::showProgressIndicator(bool show)
{
    if (!progressIndicator)
        return;
    if (show) {
        progressIndicator->setRange(0, 0); // busy: animates
        progressIndicator->show();
    } else {
        // A range of 0..1 ends the busy animation that 0..0 starts.
        progressIndicator->setRange(0, 1);
        progressIndicator->hide();
    }
}

void InspectorController::loadFinished()
{
    showProgressIndicator(false);
}

void InspectorController::fillMetadataFields()
{
    Settings &settings = Settings::standard();
    // When the setting is absent, every field is left as it is.
    if (!settings.objectForKey(RQMetadata).isValid())
        return;
    const QVariantMap stored = settings.dictionaryForKey(RQMetadata);
    const QStringList &keys = metadataKeys();
    const QList<QLineEdit *> fields = metadataFields();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QVariant value = stored.value(keys.at(i));
        // A field the user has edited since the editor was last confirmed or
        // shown keeps what was typed.
        if (value.typeId() != QMetaType::QString || !fields.at(i) || fields.at(i)->isModified())
            continue;
        // QLineEdit::setText resets the cursor, the undo history and the modified flag, so a field
        // that already shows the value is not touched.
        if (fields.at(i)->text() != value.toString())
            fields.at(i)->setText(value.toString());
    }
}

void InspectorController::finishEditingMetadata()
{
    QStringList texts;
    for (QLineEdit *field : metadataFields())
        texts << (field ? field->text() : QString());
    // The tags come from the trimmed, non-empty texts, and the setting is written only from this
    // map.
    m_metaDataDict = confirmedTags(texts);
    forgetEdits();

    QVariantMap stored;
    for (auto it = m_metaDataDict.cbegin(); it != m_metaDataDict.cend(); ++it)
        stored.insert(it.key(), it.value());
    // This dictionary replaces the stored one, so a key whose field was cleared disappears from
    // the setting.
    Settings::standard().setObject(stored, RQMetadata);

    // Closing the panel also raises windowWillClose, which calls forgetEdits a second time.
    cancelEditingMetadata();
}

void InspectorController::cancelEditingMetadata()
{
    if (inspectorPanel)
        inspectorPanel->close();
}

void InspectorController::retrieveInfo(const RQObjectPtr &item)
{
    // One analysis at a time: drop the one that has not started, wait for the
    // one that runs (it never waits for this thread).
    if (m_lastAnalysisCancelled)
        m_lastAnalysisCancelled->store(true);
    queue->clear();
    queue->waitForDone();
    showProgressIndicator(false);

    if (inspectorPanel) {
        inspectorPanel->show();
        inspectorPanel->raise();
    }
    if (isClosed())
        setIsClosed(false);
    showProgressIndicator(true);

    // The General table is built on the main thread from the item's attributes; a null item shows
    // "(null)" in every place.
    model->setGeneral(MediaInfoModel::styledTextFromHTML(
        InfoTemplate::fill(InfoTemplate::general(), InfoTemplate::generalValues(item.get()))));

    // The pre-increment makes the first analysis number 1, so the starting m_lastAnalysis of 0
    // never matches a real analysis. A null item gives an empty path.
    auto *operation = new InfoLoadOperation(this, item ? item->path() : QString(), ++m_analysisCount);
    // m_lastAnalysis is set before the operation starts, so its very first handOff already
    // matches.
    m_lastAnalysis = operation->analysis();
    m_lastAnalysisCancelled = operation->cancelledFlag();
    queue->start(operation);
}

void InspectorController::loadInfo(const QString &path, const InfoLoadOperation &operation)
{
    // Queued first, so on the main thread the pre-fill runs before this analysis's tables are set.
    handOff(operation, [this] { fillMetadataFields(); });
    // Only a result of exactly 1 counts as opened. An empty path is never opened.
    const bool opened = !path.isEmpty() && mediaInfoWrapper->open(path) == 1;
    if (opened)
        refreshModel(operation);
    else
        setTables(operation, InfoTemplate::Values(InfoTemplate::videoFields().size(), QString()),
                  InfoTemplate::Values(InfoTemplate::audioFields().size(), QString()));
    // Closes whenever a path was given, even when opening failed.
    if (!path.isEmpty())
        mediaInfoWrapper->close();
}

void InspectorController::refreshModel(const InfoLoadOperation &operation)
{
    InfoTemplate::Values video;
    // Only stream 0 is read. A value containing any non-ASCII character comes back missing and
    // shows as "(null)".
    for (const QString &field : InfoTemplate::videoFields())
        video.append(mediaInfoWrapper->getVideoInfo(0, field));
    InfoTemplate::Values audio;
    for (const QString &field : InfoTemplate::audioFields())
        audio.append(mediaInfoWrapper->getAudioInfo(0, field));
    setTables(operation, video, audio);
}

void InspectorController::setTables(const InfoLoadOperation &operation, const InfoTemplate::Values &video,
                                    const InfoTemplate::Values &audio)
{
    // The HTML is built on the analysis thread from the templates copied at construction. Only the
    // conversion to styled text and the model updates run on the main thread.
    const QString videoHTML = InfoTemplate::fill(m_videoTemplate, video);
    const QString audioHTML = InfoTemplate::fill(m_audioTemplate, audio);
    handOff(operation, [this, videoHTML, audioHTML] {
        model->setVideo(MediaInfoModel::styledTextFromHTML(videoHTML));
        model->setAudio(MediaInfoModel::styledTextFromHTML(audioHTML));
    });
}

void InspectorController::handOff(const InfoLoadOperation &operation, std::function<void()> work)
{
    const quint64 analysis = operation.analysis();
    // The analysis number is captured now; the lambda then runs later on this object's thread.
    QMetaObject::invokeMethod(
        this,
        [this, analysis, work = std::move(work)] {
            // The comparison happens when the work runs. Example: analysis 3 queues its tables,
            // retrieveInfo then sets m_lastAnalysis to 4, and the work for 3 is skipped.
            if (analysis == m_lastAnalysis)
                work();
        },
        Qt::QueuedConnection);
}
