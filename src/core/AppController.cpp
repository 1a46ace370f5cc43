#include "core/AppController.h"

#include "core/Array+Extensions.h"
#include "core/ArrayController.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/FfmpegEncoders.h"
#include "platform/MainBundle.h"

AppController::AppController(QObject *parent)
    : QObject(parent)
    , inputFileArrayController(new ArrayController(this))
{
    ffmpegPath = MainBundle::pathForAuxiliaryExecutable(QStringLiteral("ffmpeg"));
    currentFileIndex = 0;
    setCurrentExportIndex(1);
    mediaInfoWrapper = std::make_unique<MediaInfoWrapper>();
    queue = new MainThreadOperationQueue(this);
    askEncodersForExportOption();
}

AppController::~AppController() = default;

RQObjectPtr AppController::currentImportedObject() const
{
    return inputFileArrayController->selectedObject();
}

void AppController::setCurrentExportIndex(quint64 value)
{
    if (m_currentExportIndex == value)
        return;
    m_currentExportIndex = value;
    Q_EMIT currentExportIndexChanged(value);
}

void AppController::setExportOption(qint64 value)
{
    if (m_exportOption == value)
        return;
    m_exportOption = value;
    Q_EMIT exportOptionChanged(value);
    askEncodersForExportOption();
}

void AppController::askEncodersForExportOption()
{
    // ffmpeg takes a good part of a second to list its encoders: ask in the
    // background as soon as the chosen format may need the list, so that an
    // export finds the answer ready.
    if (ffmpegPath.isEmpty()
        || !ArrayExtensions::mayNeedEncoderList(ArrayExtensions::argumentsFromExportOption(m_exportOption)))
        return;
    FfmpegEncoders::askEncoders(ffmpegPath, this, [](const QSet<QString> &) {});
}
