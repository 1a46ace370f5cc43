#pragma once

#include <QString>

// Path pieces as the queue and the export name them:
//   lastPathComponent("/a/b/clip.final.mov") == "clip.final.mov"
//   pathExtension("/a/b/clip.final.mov")     == "mov"   (case kept; "" without a full stop)
//   baseName("/a/b/clip.final.mov")          == "clip.final"
namespace PathExtensions {

QString lastPathComponent(const QString &path);
QString pathExtension(const QString &path);
QString baseName(const QString &path);
QString deletingLastPathComponent(const QString &path);

} // namespace PathExtensions
