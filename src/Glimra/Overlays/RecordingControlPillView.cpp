/*
 * Draws the recording pill and reports its three buttons through callbacks. The constructor builds
 * the row and calls setState once, and each later change comes in the same way: the whole state is
 * passed and every changing part is set again. The view keeps no copy of the state; only the dot's
 * colour and the meter's lit bars are stored for painting.
 */
#include "Glimra/Overlays/RecordingControlPillView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

using namespace glimra::overlays;

namespace {

constexpr int kDotSize = 10;
constexpr int kBarWidth = 3, kBarGap = 2, kMeterHeight = 16, kLowestBar = 6, kBarStep = 3;
constexpr qreal kBarRadius = 1.5;
constexpr int kBars = 4;

QString say(const RecordingHUDState& s, const char* en, const char* turkish) {
    return QString::fromStdString(vesk::veskText(en, turkish, s.language));
}

} // namespace

class RecordingControlPillView::StatusDot : public QWidget {
public:
    StatusDot() { setFixedSize(kDotSize, kDotSize); }
    void setColor(const QColor& color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(rect());
    }

private:
    QColor color_;
};

// Four bars rising to the right, with the lit ones in colour and the rest faint. Which are lit is
// settled in setLevel, so painting only reads the result.
class RecordingControlPillView::LevelMeter : public QWidget {
public:
    // Four bars of 3 with three gaps of 2 make a width of 18.
    LevelMeter() { setFixedSize(kBars * kBarWidth + (kBars - 1) * kBarGap, kMeterHeight); }
    void setLevel(float level, bool paused) {
        for (int i = 0; i < kBars; ++i) lit[std::size_t(i)] = meterBarLit(i, level, paused);
        update();
    }
    // Holds one flag per bar, so its size has to follow kBars. It is public so that litBars() can
    // read it.
    std::array<bool, 4> lit{};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < kBars; ++i) {
            // Heights are 6, 9, 12 and 15, so the tallest bar still fits the meter's 16.
            const int h = kLowestBar + kBarStep * i;
            QPainterPath bar;
            // Bars stand on the bottom edge and start every 5 pixels, at x = 0, 5, 10 and 15.
            bar.addRoundedRect(QRectF(i * (kBarWidth + kBarGap), height() - h, kBarWidth, h), kBarRadius, kBarRadius);
            // The last bar takes the warning colour, marking the loudest level.
            const QColor on = i < kBars - 1 ? VeskGlassTokens::success() : VeskGlassTokens::warning();
            p.fillPath(bar, lit[std::size_t(i)] ? on : rgba(1, 1, 1, 0.18));
        }
    }
};

RecordingControlPillView::RecordingControlPillView(const RecordingHUDState& state, QWidget* parent)
    : GlassBackdrop(-1, rgba(0.1, 0.05, 0.08, 0.94), accent(0.55), 1.2, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    dot_ = new StatusDot;
    // With digits of equal width and the minimum width set below, the running time does not shift
    // the widgets beside it at each tick.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(12);
    mono.setWeight(QFont::Bold);
    time_ = makeLabel({}, mono, Qt::white);
    time_->setMinimumWidth(48);
    meter_ = new LevelMeter;
    auto* separator = new QWidget;
    separator->setFixedSize(1, 20);
    separator->setAutoFillBackground(true);
    QPalette sp = separator->palette();
    sp.setColor(QPalette::Window, rgba(1, 1, 1, 0.2));
    separator->setPalette(sp);

    ButtonLook pauseLook;
    pauseLook.background = rgba(1, 1, 1, 0.12);
    pauseLook.iconPoints = 11;
    pauseLook.padX = 7;
    // Made without text or symbol, because both depend on the pause state and setState fills them
    // in.
    pause_ = makeButton({}, std::nullopt, pauseLook);
    // The other two looks are copied from the pause look, so a change to its icon size reaches all
    // three buttons, while padding set there reaches only Zoom.
    ButtonLook zoomLook = pauseLook;
    zoomLook.background = accent(0.35);
    zoom_ = makeButton({}, VeskSymbol("plus.magnifyingglass"), zoomLook);
    ButtonLook stopLook = pauseLook;
    stopLook.background = VeskGlassTokens::danger();
    stopLook.weight = QFont::Bold;
    stopLook.padX = 9;
    stop_ = makeButton({}, VeskSymbol("stop.fill"), stopLook);

    connect(pause_, &QPushButton::clicked, this, [this] {
        if (onTogglePause) onTogglePause();
    });
    connect(zoom_, &QPushButton::clicked, this, [this] {
        if (onDropZoomBookmark) onDropZoomBookmark();
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (onStop) onStop();
    });
    row->addWidget(dot_);
    row->addWidget(time_);
    row->addWidget(meter_, 0, Qt::AlignVCenter);
    row->addWidget(separator);
    row->addWidget(pause_);
    row->addWidget(zoom_);
    row->addWidget(stop_);
    // Comes last, since it writes to every widget made above.
    setState(state);
}

// Can be called as often as the clock or the level changes; it only sets values on existing
// widgets.
void RecordingControlPillView::setState(const RecordingHUDState& s) {
    dot_->setColor(s.isPaused ? VeskGlassTokens::warning() : VeskGlassTokens::danger());
    time_->setText(QString::fromStdString(VeskByteFormatter::formatDuration(s.elapsedSeconds)));
    meter_->setLevel(s.audioLevel, s.isPaused);
    // The button names what a click will do, not the present state: a paused recording shows
    // Resume with the play symbol.
    setButtonText(*pause_, s.isPaused ? say(s, "Resume", "Sürdür") : say(s, "Pause", "Duraklat"));
    if (s.isPaused)
        setButtonSymbol(*pause_, VeskSymbol("play.fill"), Qt::white, 11);
    else
        setButtonSymbol(*pause_, VeskSymbol("pause.fill"), Qt::white, 11);
    // The count appears from the first bookmark on: 0 reads "Zoom" and 3 reads "Zoom (3)".
    setButtonText(*zoom_, s.zoomBookmarkCount < 1 ? QStringLiteral("Zoom")
                                                  : QStringLiteral("Zoom (%1)").arg(s.zoomBookmarkCount));
    zoom_->setToolTip(say(s, "Drop Auto-Zoom focus point at cursor", "İmleçte Oto-Yakınlaştırma odağı işaretle"));
    setButtonText(*stop_, say(s, "Stop", "Bitir"));
}

// Returns a copy of the flags from the last setState, lowest bar first.
std::array<bool, 4> RecordingControlPillView::litBars() const { return meter_->lit; }
