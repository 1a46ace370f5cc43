#pragma once

#include <QString>

#include <cstdint>

// Output names and temporary paths of the export.
//
//   formatFromExportOption(8)                                   == "webm"
//   outputFilenameWithString("/a/b/clip.final.mov", "(converted)") == "clip.final(converted)"
//   replaceFilenameWithString("/in/trip.avi", "Filename-small")  == "trip-small"
//   outputFilePathFor("/in/trip.avi", "/out", "Filename-small", 8) == "/out/trip-small.webm"
namespace StringExtensions {

// The output file's extension for an export option, without a full stop.
QString formatFromExportOption(std::int64_t exportOption);

// The path's base name followed directly by the suffix.
QString outputFilenameWithString(const QString &path, const QString &suffix);

// The output name with every "Filename" (exact case, left to right, no
// overlaps) replaced by the input path's base name.
QString replaceFilenameWithString(const QString &inputPath, const QString &outputName);

// The output name from the name confirmed in the save panel: without its
// extension; a name whose only full stop leads it (".hidden") stays whole.
QString outputNameFromPath(const QString &confirmedPath);

// The output folder joined with the input's output name and the option's extension.
QString outputFilePathFor(const QString &inputPath, const QString &outputDir, const QString &outputName,
                          std::int64_t exportOption);

// A fresh path "Renquil-<UUID>.png" in the application's private temporary
// folder. Creates nothing there. Empty when the private folder cannot be
// made, with the reason in error.
QString tempFilePath(QString *error = nullptr);

} // namespace StringExtensions
