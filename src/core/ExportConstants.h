#pragma once

#include <QString>

// Texts of the export's save panel.
inline const QString SAVE_PANEL_TITLE = QStringLiteral("Save Watermarked Video File");
inline const QString SAVE_PANEL_MESSAGE = QStringLiteral(
    "Note that \"Filename\" can not be removed as it will be used to substitute each individual file name during "
    "batch processing");
inline const QString WATERMARKED_SUFFIX = QStringLiteral("(watermarked)");
inline const QString CONVERTED_SUFFIX = QStringLiteral("(converted)");
// The name of the sound played when a batch completes.
inline const QString COMPLETE_SOUND = QStringLiteral("complete");
