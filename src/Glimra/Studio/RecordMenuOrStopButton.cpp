/*
 * Shows either a button that opens the Record menu or the pause and stop pair, depending on
 * whether the view model says a recording runs. Clicks go to the view model and change nothing
 * here; its signals then call update(), which sets visibility, symbols and texts afresh. The menu
 * is built from the current windows at each click, and its entries start the matching kind of
 * recording.
 */
#include "Glimra/Studio/RecordMenuOrStopButton.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "Glimra/Studio/HistoryGalleryModel.hpp"
#include "Glimra/Studio/RecordMenuModel.hpp"
#include "Glimra/Studio/UnifiedHeaderBar.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskStableDigits.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

namespace {

// The pixmap has 16 device pixels a side at a ratio of 2, so it measures 8 by 8 in the painter's
// coordinates and the ellipse fills it. Callers set an icon size of 8 to match.
QIcon dot(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.setDevicePixelRatio(2.0);
    // A new QPixmap has undefined contents, so the corners around the circle must be cleared
    // first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, 8, 8));
    return QIcon(pixmap);
}

} // namespace

RecordMenuOrStopButton::RecordMenuOrStopButton(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    record_ = new VeskGlassButton(QString(), false);
    record_->setObjectName(QStringLiteral("record"));
    record_->setIcon(dot(VeskProductPalette(VeskProductPalette::deepCrimson).accentColor()));
    record_->setIconSize(QSize(8, 8));
    record_->setToolTip(QStringLiteral("Ctrl+Alt+4 / Ctrl+Alt+7"));
    connect(record_, &QAbstractButton::clicked, this, [this] { glimra::studio::popUpBelow(*record_, buildMenu()); });
    row->addWidget(record_);

    pause_ = new VeskGlassSymbolButton(VeskSymbol("pause.fill"), QString(), vesk::font(12.5));
    pause_->setObjectName(QStringLiteral("pause"));
    connect(pause_, &QAbstractButton::clicked, this, [this] { viewModel_.togglePauseRecording(); });
    row->addWidget(pause_);
    stop_ = new VeskGlassButton(QString(), true);
    stop_->setObjectName(QStringLiteral("stop"));
    stop_->setIcon(dot(VeskGlassTokens::danger()));
    stop_->setIconSize(QSize(8, 8));
    connect(stop_, &QAbstractButton::clicked, this, [this] { viewModel_.stopRecording(); });
    row->addWidget(stop_);

    // The braces deduce one type for all entries, so a signal with a different signature can't
    // join this list and needs its own connect.
    for (auto signal : {&GlimraStudioViewModel::isRecordingChanged, &GlimraStudioViewModel::isRecordingPausedChanged,
                        &GlimraStudioViewModel::recordingElapsedChanged, &GlimraStudioViewModel::languageChanged}) {
        connect(&viewModel_, signal, this, &RecordMenuOrStopButton::update);
    }
    update();
}

QMenu* RecordMenuOrStopButton::buildMenu() {
    auto* menu = new QMenu(this);
    using Kind = glimra::studio::RecordMenuItem::Kind;
    for (const auto& item : glimra::studio::recordMenuItems(viewModel_.availableWindows(), viewModel_.language())) {
        if (item.separatorBefore) menu->addSeparator();
        QAction* action = menu->addAction(glimra::studio::menuSafeText(item.title));
        // Kind and id are copied because item refers into a temporary vector that dies with the
        // loop, long before an action is triggered.
        const auto kind = item.kind;
        const std::uint32_t id = item.windowID;
        connect(action, &QAction::triggered, this, [this, kind, id] {
            switch (kind) {
            case Kind::fullScreen: viewModel_.startRecording(); break;
            case Kind::area: viewModel_.startRegionRecordingInteractive(); break;
            case Kind::window: viewModel_.startRecording(RecordingTarget::window(id)); break;
            }
        });
    }
    return menu;
}

// Hides QWidget::update(), so calling it re-reads the view model rather than asking for a repaint.
// It also prepares the texts of hidden buttons, which are therefore right when a recording starts.
void RecordMenuOrStopButton::update() {
    const VeskLanguage language = viewModel_.language();
    const bool recording = viewModel_.isRecording();
    record_->setVisible(!recording);
    pause_->setVisible(recording);
    stop_->setVisible(recording);
    const QString title = QString::fromStdString(vesk::veskText("Record", "Video Kaydet", language));
    if (record_->text() != title) record_->setText(title);
    // The symbol shows what a click will do, not the current state: play while paused, pause while
    // running.
    pause_->setSymbol(viewModel_.isRecordingPaused() ? VeskSymbol("play.fill") : VeskSymbol("pause.fill"));
    pause_->setToolTip(QString::fromStdString(vesk::veskText("Pause / Resume", "Duraklat / Sürdür", language)));
    const QString stop = glimra::studio::stopButtonText(viewModel_.recordingElapsed(), language);
    // The elapsed time may change without changing the formatted text, in which case the button is
    // left alone.
    if (stop_->text() != stop) vesk::setStableDigitsText(stop_, stop);
}
