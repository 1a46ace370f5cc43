#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

class QPainter;
class QPointF;

// A line of text with the four attributes a text watermark carries: font,
// fill colour, stroke width and stroke colour.
//
// Sizes are in points that count as pixels, whatever the screen's dots per
// inch: a font of 24 points draws text 24 pixels tall on any device.
//
// The stroke width is a percentage of the font's point size: negative fills
// the glyphs and outlines them, zero only fills, positive only outlines.
class StyledText
{
public:
    StyledText() = default;
    StyledText(const QString &string, const QFont &font, const QColor &foregroundColor, float strokeWidth,
               const QColor &strokeColor);

    QString string;
    QFont font;
    QColor foregroundColor;
    float strokeWidth = 0.0f;
    QColor strokeColor;

    // The size the text needs: its advance and the font's line height.
    QSizeF size() const;

    // Draws the text with its bounding box's top-left corner at `topLeft`
    // (painter coordinates, y downward).
    void drawAt(QPainter &painter, QPointF topLeft) const;

    // The glyph outlines with the bounding box's top-left corner at the origin.
    QPainterPath path() const;

    bool operator==(const StyledText &other) const = default;

private:
    QFont fontAtPixelScale() const;
};
