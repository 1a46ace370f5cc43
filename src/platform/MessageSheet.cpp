#include "platform/MessageSheet.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QGridLayout>
#include <QHash>
#include <QLayout>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace MessageSheet {

namespace {

void setUp(QMessageBox *box, const QString &objectName, QMessageBox::Icon icon, const QString &text)
{
    box->setObjectName(objectName);
    box->setIcon(icon);
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
}

// Shows a listing as a label shows text, but wraps inside a word wider than
// a line, and copies the text as it was given (where it shows a no-break
// space between a number and its unit, the text has a space). Its size
// follows its text: lines of textWidth, and as tall as the text wrapped to
// the width it is given, up to a height beyond which it scrolls.
//
// A listing may hold thousands of lines, and a layout asks for sizes many
// times over: a height is measured once for each width, on as many of the
// first paragraphs as reach past the height at which the listing scrolls,
// never on the whole text.
class ListingText : public QTextEdit
{
public:
    ListingText(const QString &text, QWidget *parent) : QTextEdit(parent), m_text(text)
    {
        setObjectName(QStringLiteral("informativeListing"));
        setReadOnly(true);
        setAcceptRichText(false);
        setTabChangesFocus(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        document()->setUndoRedoEnabled(false);
        // One shown character for each given one: a selection's positions
        // are those of the given text, but for the line breaks.
        setPlainText(withUnitsKept(text));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Looks and answers like a label with that font, palette and
    // interaction (and the focus a label takes for it), within margins.
    void follow(const QFont &font, const QPalette &labelPalette, Qt::TextInteractionFlags flags,
                const QMargins &margins)
    {
        setFont(font);
        QPalette palette = labelPalette;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, palette.color(group, QPalette::WindowText));
            palette.setColor(group, QPalette::Base, Qt::transparent);
        }
        setPalette(palette);
        setTextInteractionFlags(flags);
        if (flags & Qt::LinksAccessibleByKeyboard)
            setFocusPolicy(Qt::StrongFocus);
        else if (flags & (Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse))
            setFocusPolicy(Qt::ClickFocus);
        else
            setFocusPolicy(Qt::NoFocus);
        if (viewportMargins() != margins) {
            setViewportMargins(margins);
            m_heights.clear();
        }
        updateGeometry();
    }

    // The width of the widest paragraph on one line, or the limit if one is
    // wider.
    int widestParagraph(int limit) const
    {
        // Measured roughly first, then exactly as the document lays out the
        // widest.
        const QFontMetricsF metrics(document()->defaultFont());
        qreal widest = 0;
        QString widestText;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const QString paragraph = block.text();
            const qreal width = metrics.horizontalAdvance(paragraph);
            if (width >= limit)
                return limit;
            if (width > widest) {
                widest = width;
                widestText = paragraph;
            }
        }
        const std::unique_ptr<QTextDocument> measure = measuringDocument(widestText);
        return std::min(limit, qCeil(measure->idealWidth()));
    }

    int textWidth() const { return m_textWidth; }

    void setTextWidth(int width)
    {
        m_textWidth = std::max(1, width);
        updateGeometry();
    }

    void setMaximumTextHeight(int height)
    {
        height = std::max(fontMetrics().lineSpacing(), height);
        if (height == m_maximumTextHeight)
            return;
        m_maximumTextHeight = height;
        m_heights.clear();
        updateGeometry();
    }

    // The room around the text: the frame and the margins.
    QSize extra() const
    {
        const QMargins margins = viewportMargins();
        return QSize(margins.left() + margins.right(), margins.top() + margins.bottom())
            + QSize(2 * frameWidth(), 2 * frameWidth());
    }

    QSize minimumSizeHint() const override
    {
        return QSize(widthForText(), std::min(fontMetrics().lineSpacing(), m_maximumTextHeight) + extra().height());
    }

    QSize sizeHint() const override { return QSize(widthForText(), heightForWidth(widthForText())); }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        // The text's height at that width; once it scrolls there, the
        // most the listing takes.
        return std::min(textHeight(width - extra().width()), m_maximumTextHeight) + extra().height();
    }

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        const qsizetype start = givenPosition(cursor.selectionStart());
        auto *data = new QMimeData;
        data->setText(m_text.mid(start, givenPosition(cursor.selectionEnd()) - start));
        return data;
    }

    bool event(QEvent *event) override
    {
        // The scroll bar as the text needs it at the listing's new size. (One
        // shown as needed by the text edit stays once a smaller size has
        // needed it: the lines it narrows may need it.)
        if (event->type() == QEvent::Resize) {
            const QSize room = static_cast<QResizeEvent *>(event)->size() - extra();
            const int height = textHeight(room.width());
            const bool scrolls = height > m_maximumTextHeight || height > room.height();
            setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
        return QTextEdit::event(event);
    }

    void changeEvent(QEvent *event) override
    {
        QTextEdit::changeEvent(event); // gives the document the new font
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            m_heights.clear();
            updateGeometry();
        }
    }

private:
    // Where a position in the document is in the given text. The document
    // holds each paragraph's characters one for one, but one paragraph
    // break where the text may have two characters ("\r\n").
    qsizetype givenPosition(int position) const
    {
        const QTextBlock target = document()->findBlock(position);
        qsizetype given = 0;
        for (QTextBlock block = document()->begin(); block.isValid() && block != target; block = block.next()) {
            given += block.length() - 1;
            given += QStringView(m_text).mid(given, 2) == u"\r\n" ? 2 : 1;
        }
        return std::min(given + (position - target.position()), m_text.size());
    }

    // A document that lays text out as the listing's own does.
    std::unique_ptr<QTextDocument> measuringDocument(const QString &text) const
    {
        auto measure = std::make_unique<QTextDocument>();
        const QTextDocument *shown = document();
        measure->setDefaultFont(shown->defaultFont());
        measure->setDefaultTextOption(shown->defaultTextOption());
        measure->setDocumentMargin(shown->documentMargin());
        measure->setUseDesignMetrics(shown->useDesignMetrics());
        measure->setUndoRedoEnabled(false);
        measure->setPlainText(text);
        return measure;
    }

    // The height of the text wrapped to that width; past the height at
    // which the listing scrolls, any height beyond it.
    int textHeight(int width) const
    {
        width = std::max(1, width);
        if (const auto known = m_heights.constFind(width); known != m_heights.cend())
            return *known;
        // Each paragraph takes a line at least: the first paragraphs that
        // fill that height, and more while they fall short of it.
        const int paragraphs = document()->blockCount();
        int count = std::min(paragraphs, m_maximumTextHeight / std::max(1, fontMetrics().lineSpacing()) + 1);
        int height = 0;
        for (;;) {
            QStringList first;
            first.reserve(count);
            QTextBlock block = document()->begin();
            for (int i = 0; i < count && block.isValid(); ++i, block = block.next())
                first << block.text();
            const std::unique_ptr<QTextDocument> measure = measuringDocument(first.join(QLatin1Char('\n')));
            measure->setTextWidth(width);
            height = qCeil(measure->size().height());
            if (count >= paragraphs || height > m_maximumTextHeight)
                break;
            count = std::min(paragraphs, 2 * count);
        }
        m_heights.insert(width, height);
        return height;
    }

    // Lines of textWidth, and beside them the scroll bar when they scroll.
    int widthForText() const
    {
        const bool scrolls = textHeight(m_textWidth) > m_maximumTextHeight;
        return m_textWidth + extra().width() + (scrolls ? verticalScrollBar()->sizeHint().width() : 0);
    }

    const QString m_text;
    int m_textWidth = 1;
    int m_maximumTextHeight = QWIDGETSIZE_MAX;
    mutable QHash<int, int> m_heights; // the text's height at each width measured
};

// A message whose informative text is a listing of its own (Qt's informative
// label stays empty), set under the message's text and following the look of
// the label that shows it. The message sets its own width from the least its
// layout takes, so the listing asks for the width of its lines as its least.
class ListingBox : public QMessageBox
{
public:
    ListingBox(const QString &listing, QWidget *parent) : QMessageBox(parent)
    {
        if (!listing.isEmpty())
            m_listing = new ListingText(listing, this);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        arrange(); // on the screen it shows on
        QMessageBox::showEvent(event);
    }

    void changeEvent(QEvent *event) override
    {
        // A change of style lays the message out anew, without the listing.
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange
            || event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::PaletteChange)
            arrange();
    }

private:
    // The widest the message makes itself: as wide as a screen of up to
    // 1024 px, else 480 px less than the screen and at most 1000 px. Content
    // that needs more is squeezed into that width.
    int widestMessage() const
    {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = this->screen();
        const int width = screen ? screen->availableGeometry().width() : 1024;
        return width <= 1024 ? width : std::min(width - 480, 1000);
    }

    // The label in the layout that shows the message's text, if any.
    QLabel *textLabel(const QLayout &layout) const
    {
        for (int i = 0; i < layout.count(); ++i) {
            auto *label = qobject_cast<QLabel *>(layout.itemAt(i)->widget());
            if (label && label->text() == text())
                return label;
        }
        return nullptr;
    }

    // Puts the listing in the layout, if it is not there: in the cell under
    // the message's text, as wide as the text; else under all the rest.
    void place(QLayout *layout, const QLabel *label)
    {
        if (layout->indexOf(m_listing) >= 0)
            return;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row = 0;
            int column = 0;
            int rows = 0;
            int columns = 0;
            if (label)
                grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
            if (!label || grid->itemAtPosition(row + rows, column)) {
                row = grid->rowCount();
                column = 0;
                rows = 0;
                columns = grid->columnCount();
            }
            grid->addWidget(m_listing, row + rows, column, 1, columns);
        } else {
            layout->addWidget(m_listing);
        }
    }

    void arrange()
    {
        QLayout *layout = this->layout();
        if (!m_listing || !layout)
            return;
        const QLabel *label = textLabel(*layout);
        place(layout, label);
        // As the label's look, and apart from the text above as an
        // informative text is.
        const QMargins margins(0, 7, 0, 7);
        if (label)
            m_listing->follow(label->font(), label->palette(), label->textInteractionFlags(), margins);
        else
            m_listing->follow(font(), palette(), textInteractionFlags(), margins);

        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        m_listing->setMaximumTextHeight(available.height() / 2);
        // About 80 characters to a line: long reasons read as a few lines.
        const int wanted = m_listing->widestParagraph(
            std::min(80 * m_listing->fontMetrics().averageCharWidth(), available.width() / 2));
        m_listing->setTextWidth(wanted);
        layout->invalidate();
        // All the message takes beside the lines: icon, margins, scroll bar.
        const int around = layout->totalMinimumSize().width() - m_listing->textWidth();
        m_listing->setTextWidth(std::min(wanted, widestMessage() - around));
        layout->invalidate();
        // The message sizes itself when its layout asks it to: at once, so
        // it is never shown at the size it had before.
        if (isVisible()) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &request);
        }
    }

    QPointer<ListingText> m_listing;
};

} // namespace

QMessageBox *create(QWidget *parent, const QString &objectName, QMessageBox::Icon icon, const QString &text,
                    const QString &informativeText)
{
    auto *box = new QMessageBox(parent);
    setUp(box, objectName, icon, text);
    box->setInformativeText(informativeText);
    // Qt's informative label does not take the message's text format.
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    return box;
}

QMessageBox *open(QWidget *parent, const QString &objectName, QMessageBox::Icon icon, const QString &text,
                  const QString &informativeText)
{
    QMessageBox *box = create(parent, objectName, icon, text, informativeText);
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
    return box;
}

QMessageBox *openListing(QWidget *parent, const QString &objectName, QMessageBox::Icon icon, const QString &text,
                         const QString &informativeText)
{
    auto *box = new ListingBox(informativeText, parent);
    setUp(box, objectName, icon, text);
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
    return box;
}

QString withUnitsKept(const QString &text)
{
    // A number not part of a word or of a longer number, one space, and a
    // unit of time, size, rate, frequency, level or share that ends there.
    static const QRegularExpression numberAndUnit(QStringLiteral(
        "(?<![\\w.,])(\\d+(?:[.,]\\d+)*) (?=(?:s|ms|µs|min|h|seconds?|minutes?|hours?|B|bytes?|[kKMGT]i?B(?:/s)?|"
        "[kMG]?bit/s|[kMG]?b/s|[kMG]?bps|fps|k?Hz|px|pixels?|dB|frames?|%)(?![\\w/]))"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString shown = text;
    shown.replace(numberAndUnit, QStringLiteral("\\1") + QChar(QChar::Nbsp));
    return shown;
}

} // namespace MessageSheet
