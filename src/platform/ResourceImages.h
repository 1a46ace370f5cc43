#pragma once

#include <QImage>
#include <QString>

// The application's bundled images, found by file name ("bg_tile.png")
// wherever they sit among the resources.
//
// createImageWithName returns the first image of the resource, or a null
// image when no resource has that name or it cannot be decoded.
QImage createImageWithName(const QString &name);

// The resource path of a bundled file by its name, or an empty text.
QString resourcePathForName(const QString &name);
