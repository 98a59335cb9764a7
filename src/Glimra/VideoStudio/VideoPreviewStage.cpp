/*
 * Shows one of five pages in a stacked layout and chooses it anew from every State snapshot.
 * setState turns the snapshot into flags, lets stageContent pick the page, updates that page's
 * widgets and brings it to the front; pages that are not picked keep their last contents. The
 * player is attached to the frame view only while its page is showing. Clicks, focus points and
 * the frame view's pixel size leave through the callbacks in Actions, and empty ones are skipped.
 */
#include "Glimra/VideoStudio/VideoPreviewStage.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Glimra/VideoStudio/FocusPreview.hpp"
#include "Glimra/VideoStudio/FocusPreviewMapping.hpp"
#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "Glimra/VideoStudio/VideoFrameView.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

using namespace glimra::videostudio;
using glimra::videostudio::StageContent;

namespace {

constexpr int kStatusDotPixels = 10;
constexpr int kPlaceholderSymbolPixels = 44;
constexpr int kDescriptionMaxWidth = 520;
constexpr double kLiveCornerRadius = 10;
constexpr int kSpinnerDiameter = 32;

// A round dot in one colour.
class StatusDot : public QWidget {
public:
    StatusDot() { setFixedSize(kStatusDotPixels, kStatusDotPixels); }
    // Only stores the colour and schedules a repaint; the drawing happens in paintEvent.
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }
    const QColor& colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // No outline, so the fill alone makes up the dot.
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(rect());
    }

private:
    QColor colour_;
};

// The live frame, aspect-fitted and rounded.
class LiveFrameLabel : public QLabel {
public:
    void setFrame(const QImage& frame) {
        // Copies of a QImage that share their data have the same cache key, so passing the same
        // frame again, for instance when only the elapsed time changed, costs no repaint.
        if (frame.cacheKey() == frame_.cacheKey()) return;
        frame_ = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Paints the image itself without giving QLabel a pixmap, so the frame's size never feeds
        // into the label's size hint.
        const QRectF target = fittedImageRect(frame_.deviceIndependentSize(), size());
        if (target.isEmpty()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(target, kLiveCornerRadius, kLiveCornerRadius);
        // The clip has to be set before the image is drawn, or the corners would stay square.
        p.setClipPath(clip);
        p.drawImage(target, frame_);
    }

private:
    QImage frame_;
};

// Gives the buttons of the live and placeholder pages one look. The caller places the button in a
// layout, which gives it a parent.
VeskGlassSymbolButton* stageButton(const char* symbol, const QString& title) {
    auto* button =
        new VeskGlassSymbolButton(VeskSymbol(symbol), title, vesk::font(VeskTextStyle::callout, QFont::Medium));
    button->setPadding(12, 7);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Builds all five pages up front, so setState only switches between them and never has to create a
// widget.
VideoPreviewStage::VideoPreviewStage(VeskLanguage language, Actions actions, QWidget* parent)
    : QWidget(parent), language_(language), actions_(std::move(actions)) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    live_ = makeLivePane();
    placeholder_ = makePlaceholder();
    frameView_ = new VideoFrameView;
    // The view reports its size when it is given a player and when it is resized while holding
    // one, so nothing arrives here while another page is showing.
    frameView_->onPixelSize = [this](QSize size) {
        if (actions_.setStagePixelSize) actions_.setStagePixelSize(size);
    };
    focusPreview_ = new FocusPreview;
    focusPreview_->setHint(text("Click anywhere to set Auto-Zoom focus",
                                "Oto-Yakınlaştırma odağı için herhangi bir yere tıklayın", language));
    focusPreview_->onFocusPoint = [this](GlimraPoint point) {
        if (actions_.setFocusPoint) actions_.setFocusPoint(point);
    };
    spinnerPane_ = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerPane_);
    spinner_ = new VeskSpinner(kSpinnerDiameter);
    spinner_->setColor(VeskGlassTokens::textSecondary());
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    // The casts give every list element the type QWidget*, without which the braced list has no
    // common type to deduce.
    for (QWidget* page :
         {live_, placeholder_, static_cast<QWidget*>(frameView_), static_cast<QWidget*>(focusPreview_), spinnerPane_})
        stack_->addWidget(page);
    // Needs every page and both record buttons in place, so it stays at the end. The default state
    // has no recording and no video, which selects the placeholder.
    setState(State{});
}

// Builds the recording page and sets dot_, status_, zoomPoint_ and liveImage_ on the way. Dot and
// text stay blank until setState picks this page.
QWidget* VideoPreviewStage::makeLivePane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    dot_ = new StatusDot;
    rowLayout->addWidget(dot_);
    status_ = makeLabel({}, digitsFont(VeskTextStyle::callout, QFont::DemiBold), VeskGlassTokens::textPrimary());
    rowLayout->addWidget(status_);
    rowLayout->addStretch(1);
    zoomPoint_ = stageButton("plus.magnifyingglass", text("+ Zoom Point", "+ Zoom Noktası", language_));
    connect(zoomPoint_, &QAbstractButton::clicked, this, [this] {
        if (actions_.dropZoomBookmark) actions_.dropZoomBookmark();
    });
    rowLayout->addWidget(zoomPoint_);
    layout->addWidget(row);
    liveImage_ = new LiveFrameLabel;
    // Ignored lets the label shrink or grow freely, and the stretch of 1 below gives it the height
    // left under the status row.
    liveImage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(liveImage_, 1);
    return pane;
}

// Builds the page for an empty studio and sets the two record buttons and the import button. The
// stretches above and below keep its contents centred vertically.
QWidget* VideoPreviewStage::makePlaceholder() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setSpacing(14);
    layout->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("video.badge.waveform"), kPlaceholderSymbolPixels,
                                                        2.0, accentColor()));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    auto* title = makeLabel(text("Auto-Zoom Video, Webcam PiP & GIF Studio",
                                 "Oto-Yakınlaştırma Video, Kamera PiP & GIF Stüdyosu", language_),
                            vesk::font(VeskTextStyle::title3, QFont::Bold), VeskGlassTokens::textPrimary());
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* description = makeLabel(
        text("Record Full Screen, a custom Area, or a Single Window with Pause/Resume, Webcam PiP, click ripples, "
             "shortcut keystroke badges, spring Auto-Zoom, trim & speed controls — then paste MP4/GIF straight into "
             "chat with Ctrl+V.",
             "Tam ekran, özel alan veya tek pencereyi Duraklat/Sürdür, Kamera PiP, tıklama halkaları, kısayol "
             "göstergesi, yaylı Oto-Yakınlaştırma, kırpma ve hız ayarlarıyla kaydedin — MP4/GIF dosyasını Ctrl+V ile "
             "sohbete yapıştırın.",
             language_),
        vesk::font(VeskTextStyle::subheadline), VeskGlassTokens::textSecondary());
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setFixedWidth(kDescriptionMaxWidth);
    // Reserves the height the text needs once wrapped at the fixed width, so the layout cannot cut
    // off lines. It must follow setWordWrap, or the height of unwrapped text would be measured.
    description->setMinimumHeight(description->heightForWidth(kDescriptionMaxWidth));
    layout->addWidget(description, 0, Qt::AlignHCenter);
    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(10);
    recordFull_ = stageButton("record.circle",
                              text("Record Full Screen (Ctrl+Alt+4)", "Tam Ekran Kaydet (Ctrl+Alt+4)", language_));
    recordFull_->setProminent(accentColor());
    recordArea_ = stageButton("viewfinder.rectangular", text("Record Area / Window (Ctrl+Alt+7)",
                                                             "Alan / Pencere Kaydet (Ctrl+Alt+7)", language_));
    import_ = stageButton("film", text("Import MP4 / MOV", "MP4 / MOV Aç", language_));
    // Holds pointers to the members of actions_, not copies. They stay valid in the click handlers
    // because actions_ lives as long as the stage, which is also the receiver of the connections.
    const std::pair<VeskGlassSymbolButton*, std::function<void()>*> wiring[] = {
        {recordFull_, &actions_.recordFullScreen},
        {recordArea_, &actions_.recordArea},
        {import_, &actions_.importMedia}};
    for (const auto& [button, action] : wiring) {
        connect(button, &QAbstractButton::clicked, this, [action] {
            if (*action) (*action)();
        });
        buttonLayout->addWidget(button);
    }
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return pane;
}

// dot_ is declared as a plain QWidget because StatusDot is local to this source; the cast holds
// since makeLivePane always stores a StatusDot there.
QColor VideoPreviewStage::statusDotColour() const { return static_cast<StatusDot*>(dot_)->colour(); }

// Applies a whole snapshot. Fields that the chosen page does not use are ignored: the elapsed time
// matters only on the live page, the focus marker only on the still frame.
void VideoPreviewStage::setState(const State& state) {
    // The flags are passed by position, so their order must match StageInput. Playing a video with
    // a null player and a still frame present, for example, gives stillFrame, not player.
    content_ = stageContent({state.isRecording, !state.liveFrame.isNull(), state.hasVideo, state.isPlaying,
                             state.player != nullptr, !state.stillFrame.isNull()});
    switch (content_) {
    case StageContent::liveFrame: {
        // A pause changes only the colour and the wording; the live page stays up as long as there
        // is a live frame.
        static_cast<StatusDot*>(dot_)->setColour(state.isRecordingPaused ? VeskGlassTokens::warning()
                                                                         : VeskGlassTokens::danger());
        const QString elapsed = QString::fromStdString(VeskByteFormatter::formatDuration(state.recordingElapsed));
        status_->setText(state.isRecordingPaused
                             ? text("Recording Paused — ", "Kayıt Duraklatıldı — ", language_) + elapsed
                             : text("Recording Live — ", "Canlı Kayıt — ", language_) + elapsed);
        static_cast<LiveFrameLabel*>(liveImage_)->setFrame(state.liveFrame);
        stack_->setCurrentWidget(live_);
        break;
    }
    case StageContent::placeholder: stack_->setCurrentWidget(placeholder_); break;
    case StageContent::player: stack_->setCurrentWidget(frameView_); break;
    case StageContent::stillFrame:
        // Frame and marker are handed over before the page is raised, so it does not come up with
        // those of an earlier state.
        focusPreview_->setFrame(state.stillFrame);
        focusPreview_->setFocusMarker(state.focusMarker);
        stack_->setCurrentWidget(focusPreview_);
        break;
    case StageContent::spinner: stack_->setCurrentWidget(spinnerPane_); break;
    }
    // Runs for every page, so leaving the player page passes null, which makes the view release
    // its frame hook and drop its last frame. Passing the player it already holds returns at once,
    // so repeated snapshots do not reset playback frames.
    frameView_->setPlayer(content_ == StageContent::player ? state.player : nullptr);
    // Ties the animation to its page, so it does not keep running behind another one.
    if (content_ == StageContent::spinner)
        spinner_->start();
    else
        spinner_->stop();
    // The placeholder can be visible during a recording that has no live frame yet and no video.
    // Full screen is then disabled, while the area button is blocked only during the start.
    recordFull_->setEnabled(canRecordFullScreen(state.isRecording, state.isRecordingStarting));
    recordArea_->setEnabled(canRecordArea(state.isRecordingStarting));
}
