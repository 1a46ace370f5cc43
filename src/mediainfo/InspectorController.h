#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// Metadata keys, shared with the export.
inline const QString RQMetadataAuthor = QStringLiteral("RQMetadataAuthor");
inline const QString RQMetadataCopyright = QStringLiteral("RQMetadataCopyright");
inline const QString RQMetadataTitle = QStringLiteral("RQMetadataTitle");
inline const QString RQMetadataDescription = QStringLiteral("RQMetadataDescription");
inline const QString RQMetadataAlbum = QStringLiteral("RQMetadataAlbum");
inline const QString RQMetadataTrack = QStringLiteral("RQMetadataTrack");
inline const QString RQMetadataGenre = QStringLiteral("RQMetadataGenre");
inline const QString RQMetadataComments = QStringLiteral("RQMetadataComments");

// The inspector panel: the selected item's information tables and the
// metadata editor whose confirmed tags every export writes.
class InspectorController : public QObject
{
    Q_OBJECT

public:
    explicit InspectorController(QObject *parent = nullptr);
    ~InspectorController() override;

    // The confirmed, non-empty metadata tags of this run, by key.
    const QMap<QString, QString> &metaDataDict() const { return m_metaDataDict; }
    bool isClosed() const { return m_isClosed; }

protected:
    QMap<QString, QString> m_metaDataDict;
    bool m_isClosed = true;
};
