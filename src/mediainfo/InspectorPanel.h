#pragma once

#include <QWidget>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class InfoTableView;

// The inspector's panel as laid out for InspectorController: a tool window
// with a two-segment bar over a two-page tab view (the information tables and
// the metadata editor) and a busy indicator. It tells its controller when it
// closes, whatever closed it.
class InspectorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit InspectorPanel(QWidget *owner = nullptr);

    QProgressBar *progressIndicator = nullptr;
    QTabBar *inspectorBar = nullptr;
    QStackedWidget *tabView = nullptr;

    InfoTableView *generalView = nullptr;
    InfoTableView *videoView = nullptr;
    InfoTableView *audioView = nullptr;

    QLineEdit *authorField = nullptr;
    QLineEdit *copyrightField = nullptr;
    QLineEdit *titleField = nullptr;
    QLineEdit *descriptionField = nullptr;
    QLineEdit *albumField = nullptr;
    QLineEdit *trackField = nullptr;
    QLineEdit *genreField = nullptr;
    QLineEdit *commentsField = nullptr;

    QPushButton *cancelButton = nullptr;
    QPushButton *confirmButton = nullptr;

Q_SIGNALS:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildInfoPage();
    QWidget *buildMetadataPage();

};
