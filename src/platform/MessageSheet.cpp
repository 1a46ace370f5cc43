#include "platform/MessageSheet.h"

#include <QLabel>

namespace MessageSheet {

QMessageBox *create(QWidget *parent, const QString &objectName, QMessageBox::Icon icon, const QString &text,
                    const QString &informativeText)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(objectName);
    box->setIcon(icon);
    box->setText(text);
    box->setInformativeText(informativeText);
    box->setTextFormat(Qt::PlainText);
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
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

} // namespace MessageSheet
