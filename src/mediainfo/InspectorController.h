#pragma once

#include "core/RQObject.h"
#include "mediainfo/InfoTemplate.h"
#include "mediainfo/MetadataKeys.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTabBar;
class QThreadPool;
class QWidget;
class InfoLoadOperation;
class InspectorPanel;
class MediaInfoModel;
class MediaInfoWrapper;

// The inspector panel: the selected item's information tables and the
// metadata editor whose confirmed tags every export writes.
//
// Everything runs on the main thread except the media analysis, which runs on
// the controller's own single-thread queue with its own MediaInfoWrapper, one
// analysis at a time. An analysis hands its results to the main thread
// without waiting; results of an analysis that a newer one superseded are
// dropped there.
class InspectorController : public QObject
{
    Q_OBJECT

public:
    explicit InspectorController(QObject *parent = nullptr);
    // Cancels a queued analysis and waits for a running one before the
    // analysis members go.
    ~InspectorController() override;

    // Builds the panel, a tool window owned by owner (by this controller when
    // owner is null), keeps pointers to its widgets below and connects its
    // controls. The panel starts hidden.
    void loadPanel(QWidget *owner);

    // ---- the panel's widgets (set by loadPanel) ----
    QPointer<InspectorPanel> inspectorPanel;
    QPointer<QProgressBar> progressIndicator;
    QPointer<QTabBar> inspectorBar; // segment 0 information, 1 metadata
    QPointer<QStackedWidget> tabView;
    QPointer<QLineEdit> authorField;
    QPointer<QLineEdit> copyrightField;
    QPointer<QLineEdit> titleField;
    QPointer<QLineEdit> descriptionField;
    QPointer<QLineEdit> albumField;
    QPointer<QLineEdit> trackField;
    QPointer<QLineEdit> genreField;
    QPointer<QLineEdit> commentsField;

    // The confirmed, non-empty metadata tags of this run, by key.
    const QMap<QString, QString> &metaDataDict() const { return m_metaDataDict; }
    void setMetaDataDict(const QMap<QString, QString> &dict) { m_metaDataDict = dict; }
    bool isClosed() const { return m_isClosed; }
    void setIsClosed(bool closed) { m_isClosed = closed; }

    // The eight keys in the editor's order, and the matching fields.
    static const QStringList &metadataKeys();
    QList<QLineEdit *> metadataFields() const;

    // A field's text without the tabs and space separators at either end;
    // line breaks are kept.
    static QString trimmedMetadataText(const QString &text);
    // The tags that confirming the editor with these texts (one per field,
    // in the editor's order) gives: the trimmed, non-empty ones by key.
    static QMap<QString, QString> confirmedTags(const QStringList &texts);
    // The texts of the "RQMetadata" setting, one per field in the editor's
    // order (empty where it holds no text); none when it is not stored.
    static QStringList storedMetadataTexts();

    // ---- panel and editor ----
    void windowWillClose();
    // Shows the tab of the inspector bar's selected segment.
    void switchViewMode();
    void showProgressIndicator(bool show);
    void loadFinished();
    // Sets the fields whose keys the "RQMetadata" setting holds, except those
    // the user has edited and neither confirmed nor closed the panel on.
    void fillMetadataFields();
    // Stores the fields' trimmed, non-empty texts as the tags and closes the panel.
    void finishEditingMetadata();
    // Closes the panel; the fields keep what was typed.
    void cancelEditingMetadata();

    // ---- analysis ----
    MediaInfoModel *model = nullptr;
    std::unique_ptr<MediaInfoWrapper> mediaInfoWrapper;
    QThreadPool *queue = nullptr; // one thread

    // Shows the panel with the item's General table at once and analyses its
    // file in the background, superseding any earlier analysis. A null item
    // shows missing values and analyses nothing.
    void retrieveInfo(const RQObjectPtr &item);

    // Analysis thread: pre-fill, then open, read and close the file.
    void loadInfo(const QString &path, const InfoLoadOperation &operation);
    // Analysis thread: reads the video and audio fields and hands the two
    // tables to the main thread.
    void refreshModel(const InfoLoadOperation &operation);
    // Analysis thread: hands the Video and Audio tables of these values to
    // the main thread (empty values for a file that cannot be analysed).
    void setTables(const InfoLoadOperation &operation, const InfoTemplate::Values &video,
                   const InfoTemplate::Values &audio);
    // Queues work for the main thread without waiting; it runs only while the
    // operation is still the analysis queued last.
    void handOff(const InfoLoadOperation &operation, std::function<void()> work);

    // The number of the analysis queued last (0 before the first).
    quint64 lastAnalysis() const { return m_lastAnalysis; }

    // For tests: runs on the analysis thread as each analysis starts, before
    // it looks at its cancelled flag.
    std::function<void(const InfoLoadOperation &)> analysisWillStart;

protected:
    QMap<QString, QString> m_metaDataDict;
    bool m_isClosed = true;

private:
    // The fields' texts count as not edited from here on.
    void forgetEdits();

    quint64 m_analysisCount = 0;
    quint64 m_lastAnalysis = 0; // the analysis queued last (0: none yet)
    std::shared_ptr<std::atomic<bool>> m_lastAnalysisCancelled;
    const QString m_videoTemplate;
    const QString m_audioTemplate;
};
