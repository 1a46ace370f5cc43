#include "mediainfo/ContainerLength.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <optional>

namespace ContainerLength {

bool formatStatesLength(const QString &format)
{
    for (const char *stating : {"MPEG-4", "Matroska", "WebM", "AVI", "Windows Media", "MXF"}) {
        if (format.compare(QLatin1String(stating), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace ContainerLength
