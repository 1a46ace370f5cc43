#pragma once

#include <QColor>
#include <QWidget>

// A themed box: a vertical gradient (or a solid fill) with optional border
// lines along its two horizontal edges, each with a white inset line beside
// it at a given opacity.
//
// Its "top" settings (top border, top inset, starting colour) belong to the
// edge with the smallest y in the box's own coordinates and its "bottom"
// settings to the edge with the largest y. The box is flipped by default (y
// grows downward, so "top" is the upper edge on screen); a subclass that
// reports itself unflipped puts its "top" settings on its lower edge.
class GradientView : public QWidget
{
    Q_OBJECT

public:
    // The look of a themed box: its gradient from the starting colour to the
    // ending colour, and for each horizontal edge whether it has a border
    // line, the line's colour and the opacity of the white inset line beside
    // it. A box without a border line keeps its inset line along the edge.
    struct Theme
    {
        QColor fillStartingColor;
        QColor fillEndingColor;
        bool hasTopBorder = true;
        QColor topBorderColor = QColor(160, 160, 160);
        float topInsetAlpha = 0.0f;
        bool hasBottomBorder = true;
        QColor bottomBorderColor = QColor(160, 160, 160);
        float bottomInsetAlpha = 0.0f;
    };

    explicit GradientView(QWidget *parent = nullptr);

    // Draws the theme's gradient (no solid fill) and lines from now on.
    void applyTheme(const Theme &theme);

    virtual bool isFlipped() const { return true; }

    bool hasGradient() const { return m_hasGradient; }
    void setHasGradient(bool value);
    bool hasFillColor() const { return m_hasFillColor; }
    void setHasFillColor(bool value);
    bool hasTopBorder() const { return m_hasTopBorder; }
    void setHasTopBorder(bool value);
    bool hasBottomBorder() const { return m_hasBottomBorder; }
    void setHasBottomBorder(bool value);
    float topInsetAlpha() const { return m_topInsetAlpha; }
    void setTopInsetAlpha(float value);
    float bottomInsetAlpha() const { return m_bottomInsetAlpha; }
    void setBottomInsetAlpha(float value);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &value);
    QColor fillStartingColor() const { return m_fillStartingColor; }
    void setFillStartingColor(const QColor &value);
    QColor fillEndingColor() const { return m_fillEndingColor; }
    void setFillEndingColor(const QColor &value);
    QColor topBorderColor() const { return m_topBorderColor; }
    void setTopBorderColor(const QColor &value);
    QColor bottomBorderColor() const { return m_bottomBorderColor; }
    void setBottomBorderColor(const QColor &value);

    // Draws the box over the whole widget with the painter (widget coordinates).
    void drawBox(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hasGradient = true;
    bool m_hasFillColor = false;
    bool m_hasTopBorder = true;
    bool m_hasBottomBorder = true;
    float m_topInsetAlpha = 0.0f;
    float m_bottomInsetAlpha = 0.0f;
    QColor m_fillColor = QColor(230, 230, 230);
    QColor m_fillStartingColor = QColor(240, 240, 240);
    QColor m_fillEndingColor = QColor(215, 215, 215);
    QColor m_topBorderColor = QColor(160, 160, 160);
    QColor m_bottomBorderColor = QColor(160, 160, 160);
};
