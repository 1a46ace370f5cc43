#pragma once

#include <QString>

// The keys of the metadata dictionary that the inspector's editor fills and
// every export writes.
inline const QString RQMetadataAuthor = QStringLiteral("RQMetadataAuthor");
inline const QString RQMetadataCopyright = QStringLiteral("RQMetadataCopyright");
inline const QString RQMetadataTitle = QStringLiteral("RQMetadataTitle");
inline const QString RQMetadataDescription = QStringLiteral("RQMetadataDescription");
inline const QString RQMetadataAlbum = QStringLiteral("RQMetadataAlbum");
inline const QString RQMetadataTrack = QStringLiteral("RQMetadataTrack");
inline const QString RQMetadataGenre = QStringLiteral("RQMetadataGenre");
inline const QString RQMetadataComments = QStringLiteral("RQMetadataComments");

// The setting that remembers the last confirmed tags for the editor's fields.
inline const QString RQMetadata = QStringLiteral("RQMetadata");
