#include "platform/MessageSheet.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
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

void setUp(QMessageBox *box, const QString &objectName, QMessageBox::Icon icon, const QString &text,
           const QString &informativeText)
{
    box->setObjectName(objectName);
    box->setIcon(icon);
    box->setText(text);
    box->setInformativeText(informativeText);
    box->setTextFormat(Qt::PlainText);
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
}

// Shows a listing as a label shows text, but wraps inside a word wider than
// a line, and copies the text as it was given (where it shows a no-break
// space between a number and its unit, the text has a space). Its size
// follows its text: lines of textWidth, and as tall as the text wrapped to
// the width it is given, up to a height beyond which it scrolls.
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
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        document()->setUndoRedoEnabled(false);
        // One shown character for each given one: a selection's positions
        // are those of the given text.
        setPlainText(withUnitsKept(text));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Looks and answers like the label it stands for.
    void follow(const QLabel &label)
    {
        setFont(label.font());
        QPalette palette = label.palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, palette.color(group, QPalette::WindowText));
            palette.setColor(group, QPalette::Base, Qt::transparent);
        }
        setPalette(palette);
        setTextInteractionFlags(label.textInteractionFlags());
        setFocusPolicy(label.focusPolicy());
        setViewportMargins(label.contentsMargins());
        updateGeometry();
    }

    // The width of the widest paragraph on one line.
    int idealTextWidth() const
    {
        const std::unique_ptr<QTextDocument> measure(document()->clone());
        measure->setTextWidth(-1);
        return qCeil(measure->idealWidth());
    }

    int textWidth() const { return m_textWidth; }

    void setTextWidth(int width)
    {
        m_textWidth = std::max(1, width);
        updateGeometry();
    }

    void setMaximumTextHeight(int height)
    {
        m_maximumTextHeight = std::max(fontMetrics().lineSpacing(), height);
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
            given += m_text.mid(given, 2) == QLatin1String("\r\n") ? 2 : 1;
        }
        return std::min(given + (position - target.position()), m_text.size());
    }

    // The height of the text wrapped to that width.
    int textHeight(int width) const
    {
        const std::unique_ptr<QTextDocument> measure(document()->clone());
        measure->setTextWidth(std::max(1, width));
        return qCeil(measure->size().height());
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
};

// A message whose informative text is shown by a ListingText in the place
// of the label, which keeps the text (informativeText() reads it there) but
// is hidden. The message sets its own width from the least its layout
// takes, so the listing asks for the width of its lines as its least.
class ListingBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    void showListing()
    {
        if (!informativeText().isEmpty() && !m_listing)
            m_listing = new ListingText(informativeText(), this);
        arrange();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        arrange(); // on the screen it shows on
        QMessageBox::showEvent(event);
    }

    void changeEvent(QEvent *event) override
    {
        // A change of style lays the message out anew, with the label.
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

    void arrange()
    {
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QLayout *grid = layout();
        if (!m_listing || !label || !grid)
            return;
        if (grid->indexOf(m_listing) < 0) {
            if (QLayoutItem *replaced = grid->replaceWidget(label, m_listing)) {
                delete replaced;
                label->hide();
            }
        }
        m_listing->follow(*label);

        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        m_listing->setMaximumTextHeight(available.height() / 2);
        // About 80 characters to a line: long reasons read as a few lines.
        const int wanted = std::min({m_listing->idealTextWidth(), 80 * m_listing->fontMetrics().averageCharWidth(),
                                     available.width() / 2});
        m_listing->setTextWidth(wanted);
        grid->invalidate();
        // All the message takes beside the lines: icon, margins, scroll bar.
        const int around = grid->totalMinimumSize().width() - m_listing->textWidth();
        m_listing->setTextWidth(std::min(wanted, widestMessage() - around));
        grid->invalidate();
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
    setUp(box, objectName, icon, text, informativeText);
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
    auto *box = new ListingBox(parent);
    setUp(box, objectName, icon, text, informativeText);
    box->setStandardButtons(QMessageBox::Ok);
    box->showListing();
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
