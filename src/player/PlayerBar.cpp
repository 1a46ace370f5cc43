/*
 * Builds the player bar and hands its widgets to the PlayerController. A time row with the movie
 * slider and time label sits above a row of transport buttons and volume controls. Clicks call the
 * controller's actions with the sending control, and the controller's isEnabled and timeString
 * signals drive the controls and the label. The constructor ends by syncing both and letting the
 * controller finish its own set-up.
 */
#include "player/PlayerBar.h"

#include "platform/KeyboardAccess.h"
#include "platform/MovieView.h"
#include "player/MovieSlider.h"
#include "player/PlayerArtwork.h"
#include "player/PlayerController.h"
#include "player/VolumeSlider.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

PlayerBar::PlayerBar(PlayerController *controller, MovieView *movieView, QWidget *parent)
    : PlayerGradientBox(parent)
{
    setObjectName(QStringLiteral("playerBar"));
    setFixedHeight(BarHeight);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(10, 6, 10, 6);
    rows->setSpacing(2);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(6);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(2);
    rows->addLayout(timeRow);
    rows->addLayout(layout);

    gotoBeginningButton = makeButton(QStringLiteral("gotoBeginning"), tr("Go to Beginning"));
    stepBackwardButton = makeButton(QStringLiteral("stepBackward"), tr("Step Backward"));
    // makeButton gives it a plain play icon and the name playButton; both are replaced just below,
    // the icon by a play/pause pair that follows the checked state.
    playPauseButton = makeButton(QStringLiteral("play"), tr("Play / Pause"));
    playPauseButton->setObjectName(QStringLiteral("playPauseButton"));
    playPauseButton->setIcon(PlayerArtwork::iconNamed(QStringLiteral("play"), QStringLiteral("pause")));
    playPauseButton->setCheckable(true);
    stepForwardButton = makeButton(QStringLiteral("stepForward"), tr("Step Forward"));
    gotoEndButton = makeButton(QStringLiteral("gotoEnd"), tr("Go to End"));
    // Balances the volume controls on the right, so the transport is centred.
    layout->addSpacing(112);
    layout->addStretch(1);
    for (QToolButton *button : {gotoBeginningButton, stepBackwardButton, playPauseButton, stepForwardButton, gotoEndButton})
        layout->addWidget(button);
    layout->addStretch(1);

    timeSlider = new MovieSlider(this);
    timeSlider->setToolTip(tr("Position"));
    timeRow->addWidget(timeSlider, 1);

    timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("timeTextField"));
    timeLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    timeLabel->setAlignment(Qt::AlignCenter);
    timeLabel->setText(QStringLiteral("00:00:00"));
    // The minimum width fits a full time in the fixed-width font, plus a little padding.
    timeLabel->setMinimumWidth(timeLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 8);
    timeRow->addWidget(timeLabel);

    muteButton = makeButton(QStringLiteral("volume3"), tr("Mute"));
    // Renamed from the volume3Button that makeButton gave it.
    muteButton->setObjectName(QStringLiteral("volumeButton"));
    layout->addWidget(muteButton);
    volumeSlider = new VolumeSlider(this);
    volumeSlider->setToolTip(tr("Volume"));
    volumeSlider->setFixedWidth(80);
    layout->addWidget(volumeSlider);

    // The controller's pointers to the bar's widgets.
    controller->moviePlayer = movieView;
    // The controller gets its widgets before its awakeFromNib below. The slider gets its
    // controller before its own awakeFromNib, which builds the cell from it.
    controller->playPauseButton = playPauseButton;
    controller->movieTimeLineSlider = timeSlider;
    controller->volumeSlider = volumeSlider;
    controller->volumeButton = muteButton;
    controller->timeTextField = timeLabel;
    timeSlider->movieView = movieView;
    timeSlider->controller = controller;

    // Actions.
    connect(gotoBeginningButton, &QToolButton::clicked, controller, [controller, this] { controller->gotoBeg(gotoBeginningButton); });
    // Each connection uses the controller as its context, so it is dropped when the controller is
    // destroyed.
    connect(stepBackwardButton, &QToolButton::clicked, controller, [controller, this] { controller->stepBwd(stepBackwardButton); });
    connect(playPauseButton, &QToolButton::clicked, controller, [controller, this] { controller->playPause(playPauseButton); });
    connect(stepForwardButton, &QToolButton::clicked, controller, [controller, this] { controller->stepFwd(stepForwardButton); });
    connect(gotoEndButton, &QToolButton::clicked, controller, [controller, this] { controller->gotoEnd(gotoEndButton); });
    connect(muteButton, &QToolButton::clicked, controller, [controller, this] { controller->toggleMute(muteButton); });
    connect(volumeSlider, &VolumeSlider::triggered, controller, [controller, this] { controller->changeVolume(volumeSlider); });

    // Bindings: the transport controls follow isEnabled, the label timeString.
    const auto bindEnabled = [this](bool enabled) {
        for (QWidget *control : std::initializer_list<QWidget *>{gotoBeginningButton, stepBackwardButton, playPauseButton,
                                                                 stepForwardButton, gotoEndButton, timeSlider})
            control->setEnabled(enabled);
    };
    connect(controller, &PlayerController::isEnabledChanged, this, bindEnabled);
    connect(controller, &PlayerController::timeStringChanged, timeLabel, &QLabel::setText);

    // The slider's awakeFromNib disables it, so bindEnabled must come after it; otherwise the
    // slider would stay disabled while the controller is enabled.
    timeSlider->awakeFromNib();
    bindEnabled(controller->isEnabled());
    timeLabel->setText(controller->timeString());
    // Called last, once every widget pointer and binding is in place.
    controller->awakeFromNib();
}

QToolButton *PlayerBar::makeButton(const QString &name, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    // The object name is the image name plus Button: stepForward gives stepForwardButton.
    button->setObjectName(name + QStringLiteral("Button"));
    button->setIcon(PlayerArtwork::iconNamed(name));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    KeyboardAccess::makeKeyboardButton(button);
    button->setToolTip(toolTip);
    return button;
}
