#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The movie file types the preview and the export can open, as lower-case
// extensions without a full stop. The open panel, the folder scan and the
// drag checks all consult this one list.
namespace MovieFileTypes {

// The common types, sorted.
const QStringList &movieFileTypes();

// Whether an extension (any case, without the full stop) names an openable
// type. An empty extension never does.
bool isMovieFileType(const QString &extension);

// Whether an address names a local file whose extension is an openable
// type. A web address never does.
bool isMovieFileURL(const QUrl &url);

// Name filters for a file dialog: "*.mov *.mp4 ..." (lower case; the dialog
// compares names without regard to case).
QString nameFilterPatterns();

} // namespace MovieFileTypes
