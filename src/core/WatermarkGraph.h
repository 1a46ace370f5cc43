#pragma once

#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

// The ffmpeg filter graph that overlays a watermark PNG on an exported item:
//
//   movie=<escaped PNG path>:f=png_pipe [watermark]; [in][watermark] overlay=<x>:<y>,format=yuv420p [out]
//
// x and y are the distance of the watermark's top-left corner from the
// frame's top-left corner, in pixels of the upright frame. The graph ends
// with the plain picture the export's encoders take: 8-bit 4:2:0 without
// alpha (left to itself, the overlay hands a 4:2:0 picture with alpha to an
// encoder that takes one, such as VP8, which then refuses to encode it).
namespace WatermarkGraph {

// The steps between the PNG's label and the overlay for the frame ffmpeg
// hands to the graph. First the rotation step, for a frame that still lies
// as the file stores it: 90 turns it a quarter clockwise (transpose=1), 180
// a half (vflip,hflip), 270 and -90 a quarter counter-clockwise
// (transpose=2); any other value has no step. ffmpeg turns a rotated input
// upright by itself before the graph (and writes no rotation into the
// output), so a graph for such an input must not turn it again: with
// `inputTurnedUpright` there is no rotation step, whatever the rotation.
// Then, when `squarePixels` is not empty, the picture is scaled to it at
// square pixels (scale=W:H,setsar=1): a picture of non-square pixels is
// overlaid as players show it, so the mark keeps its shape and place on any
// player and in any format.
QString picturePart(std::int64_t rotation, bool inputTurnedUpright, QSize squarePixels);

// A coordinate as ffmpeg reads it back: locale-free, a full stop as decimal
// separator, no exponent, trailing zeros and a trailing point dropped, a
// leading minus for negative values (24 -> "24", 12.5 -> "12.5",
// -3.25 -> "-3.25"). Only for finite values.
QString numberText(double value);

// The first level of ffmpeg's escaping, for the value of a filter option:
// a backslash before each "\", "'", ":" and "=".
QString escapeOptionValue(const QString &text);
// The second level, for text inside a filter graph: a backslash before each
// "\", "'", "[", "]", "," and ";".
QString escapeGraphText(const QString &text);
// A file path as the value of movie= in a -vf graph: both levels, so that the
// path reaches the movie source unchanged ("/tmp/Renquil-X.png" stays as it is).
QString escapeMoviePath(const QString &path);

// The steps that end the picture of every export: "format=yuv420p", and
// with evenSize a crop to the even width and height at or below the
// picture's (for encoders that refuse odd sizes):
// "format=yuv420p,crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0".
QString outputSteps(bool evenSize = false);

// The whole graph, ended by finalSteps after the overlay. The position must
// be finite; it counts in pixels of the picture at squarePixels when that is
// given.
QString filterGraph(const QString &pngPath, std::int64_t rotation, QPointF position, bool inputTurnedUpright = true,
                    const QString &finalSteps = outputSteps(), QSize squarePixels = QSize());

} // namespace WatermarkGraph
