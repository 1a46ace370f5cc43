#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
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

    // The size the text needs: its advance by the font's line height, grown
    // by whatever its outline reaches beyond that, so that a thick outline
    // is never cut off.
    QSizeF size() const;

    // Where the text's box lies relative to the advance box (top-left corner
    // at the origin, y downward): the advance box united with the outline.
    QRectF bounds() const;

    // Draws the text with its box's top-left corner at `topLeft` (painter
    // coordinates, y downward).
    void drawAt(QPainter &painter, QPointF topLeft) const;

    // The glyph outlines with the advance box's top-left corner at the origin.
    QPainterPath path() const;

    bool operator==(const StyledText &other) const = default;

private:
    QFont fontAtPixelScale() const;
    // The outline's pen; none (Qt::NoPen) without an outline.
    QPen strokePen() const;
    QRectF boundsOf(const QPainterPath &glyphs) const;
};
