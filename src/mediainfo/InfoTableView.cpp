/*
 * A fixed-width widget that draws a rich-text document, laid out to its width and font with no
 * margin. Its height hint is the larger of the text's height and a height reserved beforehand from
 * sample text, so the widget need not grow as text arrives.
 */
#include "mediainfo/InfoTableView.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextOption>

#include <cmath>

InfoTableView::InfoTableView(int width, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layoutDocument(m_document);
}

void InfoTableView::layoutDocument(QTextDocument &document) const
{
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setDefaultFont(font());
    document.setDocumentMargin(0);
    document.setTextWidth(width());
}

void InfoTableView::setStyledText(const QTextDocumentFragment &text)
{
    m_document.clear();
    layoutDocument(m_document);
    if (!text.isEmpty())
        QTextCursor(&m_document).insertFragment(text);
    updateGeometry();
    update();
}

void InfoTableView::reserveHeightFor(const QTextDocumentFragment &text)
{
    QTextDocument sample;
    // Laid out like the shown document, so the measured height matches what that text would take
    // there.
    layoutDocument(sample);
    QTextCursor(&sample).insertFragment(text);
    m_reservedHeight = int(std::ceil(sample.size().height()));
    updateGeometry();
}

QSize InfoTableView::sizeHint() const
{
    // An empty document counts as zero high, leaving the reserved height to decide.
    const int height = m_document.isEmpty() ? 0 : int(std::ceil(m_document.size().height()));
    return {width(), std::max(height, m_reservedHeight)};
}

void InfoTableView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Text with no colour of its own takes the window text colour.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    context.clip = rect();
    m_document.documentLayout()->draw(&painter, context);
}
