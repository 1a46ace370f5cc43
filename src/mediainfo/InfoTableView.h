#pragma once

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

// Shows one styled information table at a fixed width. Long texts wrap, at
// word boundaries where they can and anywhere else where they must, so a
// long file name never pushes the values out of view; the view is as tall as
// its text.
class InfoTableView : public QWidget
{
    Q_OBJECT

public:
    explicit InfoTableView(int width, QWidget *parent = nullptr);

    void setStyledText(const QTextDocumentFragment &text);
    // The text shown, as plain text and as HTML.
    QString plainText() const { return m_document.toPlainText(); }
    QString html() const { return m_document.toHtml(); }

    // Keeps at least the height the given text needs (the empty table).
    void reserveHeightFor(const QTextDocumentFragment &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutDocument(QTextDocument &document) const;

    QTextDocument m_document;
    int m_reservedHeight = 0;
};
