// The video studio page in the gallery, each state over a view model of its
// own on fake ports.

#include <QPainter>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/TestGlimraServices.hpp"

namespace {

using gallery::Scene;
using gallery::text;

// Tall enough for the whole inspector column with its beautify card, and with
// the keyframe or progress block.
constexpr QSize kWindow(1280, 1380);
// 240 pixels taller, for the states that add the keyframe block or the export progress to the
// column.
constexpr QSize kTallWindow(1280, 1620);

// Holds the view model and its engines for as long as the page lives.
class VideoStudioPage : public QWidget {
public:
    // Only the view model is made here. The page waits for build(), so that a scene can change the
    // view model in between.
    explicit VideoStudioPage(VeskLanguage language) {
        viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ui.ports());
        viewModel->setLanguage(language);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
    }
    // To be called once, after the view model has its state: the view is then constructed from
    // that state. The layout takes the view as a child of this widget.
    void build() {
        page = new VideoZoomStudioView(*viewModel);
        layout()->addWidget(page);
    }

    testsupport::TestGlimraServices engines;
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> viewModel;
    // Null until build() has run.
    VideoZoomStudioView* page = nullptr;
};

// A desktop frame with a window and a cursor, as a recording would show.
QImage frame(int hue) {
    QImage image(1920, 1080, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(QPointF(0, 0), QPointF(1920, 1080));
    sky.setColorAt(0, QColor::fromHsv(hue, 110, 150));
    // The second colour lies 60 degrees further round the colour wheel; the modulo brings a sum of
    // 360 or more back into range.
    sky.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 120, 70));
    p.fillRect(image.rect(), sky);
    p.fillRect(QRect(240, 160, 1300, 760), QColor(236, 238, 242));
    p.fillRect(QRect(240, 160, 1300, 56), QColor(200, 204, 212));
    // Eight bars stand in for lines of text. Their widths vary without chance: row 5 is 600 + 485
    // = 1085 wide, and row 6 wraps round to 600 + 82 = 682. Even the widest ends at x = 1385,
    // inside the window's right edge at 1540.
    for (int i = 0; i < 8; ++i) p.fillRect(QRect(300, 260 + i * 70, 600 + (i * 97) % 500, 28), QColor(60, 70, 90));
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 4));
    // The tip at (1200, 600) is about (0.63, 0.56) of the frame, close to the clicks and to the
    // focus of the selected keyframe in loadVideo.
    const QPointF cursor[] = {{1200, 600}, {1200, 680}, {1220, 660}, {1236, 696},
                              {1248, 690}, {1232, 655}, {1258, 655}};
    p.drawPolygon(cursor, 7);
    return image;
}

// Each call makes a new id, so a keyframe can be selected only through the object returned here,
// not through an id known beforehand.
ZoomKeyframe keyframe(double start, double duration, double zoom, GlimraPoint focus) {
    ZoomKeyframe k;
    k.id = QUuid::createUuid();
    k.startTime = start;
    k.duration = duration;
    k.zoomFactor = zoom;
    k.focusPoint = focus;
    k.springStiffness = 180;
    k.easeInDuration = 0.4;
    return k;
}

// A loaded 42-second recording with clicks, three keyframes (the second
// selected), trims and a paused still frame.
void loadVideo(GlimraStudioViewModel& vm, bool stillFrame) {
    // Only a name: nothing here creates the file. Length, clicks and preview are therefore set by
    // hand.
    vm.setVideoURL(std::filesystem::path("/tmp/VeskRec-20261213-101500.mp4"));
    vm.setVideoDuration(42);
    // Inside the second keyframe, which runs from 14.8 to 17.8 seconds, and inside the trimmed
    // range.
    vm.setPlayheadTime(15.5);
    std::vector<RecordedClickEvent> clicks;
    for (const double t : {3.2, 8.9, 15.1, 22.4, 30.0, 36.7}) {
        RecordedClickEvent click;
        click.id = QUuid::createUuid();
        click.timestamp = t;
        click.normalizedPoint = {0.6, 0.55};
        clicks.push_back(click);
    }
    vm.setRecordedClicks(clicks);
    // Four events left at their defaults, since only their number is set up here.
    std::vector<RecordedKeystrokeEvent> keys(4);
    vm.setRecordedKeystrokes(keys);
    // The three spans, 3 to 5.5, 14.8 to 17.8 and 29 to 33 seconds, don't overlap and lie within
    // the trims. The 2.4 of the second is the "2.40×" one state expects.
    const std::vector<ZoomKeyframe> keyframes{keyframe(3, 2.5, 1.8, {0.3, 0.3}), keyframe(14.8, 3, 2.4, {0.63, 0.58}),
                                              keyframe(29, 4, 1.6, {0.5, 0.5})};
    vm.setZoomKeyframes(keyframes);
    vm.setSelectedKeyframeID(keyframes[1].id);
    VideoEditConfig config = vm.videoEditConfig();
    // Trimming leaves 37.5 of the 42 seconds, which at 1.25 times the speed play in 30.
    config.trimStart = 1.5;
    config.trimEnd = 39;
    config.playbackSpeed = 1.25;
    vm.setVideoEditConfig(config);
    if (stillFrame) vm.setVideoPreviewImage(frame(210));
}

// Applies the setup before the page is built. An empty function is allowed and leaves the view
// model at its defaults, as the placeholder state does.
Scene scene(VeskLanguage language, const std::function<void(GlimraStudioViewModel&)>& setUp, QStringList expected = {},
            QSize window = kWindow) {
    auto page = std::make_unique<VideoStudioPage>(language);
    if (setUp) setUp(*page->viewModel);
    page->build();
    return Scene{std::move(page), std::move(expected), window};
}

void recordingLive(GlimraStudioViewModel& vm) {
    vm.setIsRecording(true);
    vm.setRecordingElapsed(42);
    vm.setLiveRecordingPreview(frame(200));
}

// A paused recording is still a recording, so both flags are set. 65 seconds give the expected
// "01:05".
void recordingPaused(GlimraStudioViewModel& vm) {
    vm.setIsRecording(true);
    vm.setIsRecordingPaused(true);
    vm.setRecordingElapsed(65);
    vm.setLiveRecordingPreview(frame(20));
}

// A loaded video without a preview picture and without a selected keyframe, which loadVideo would
// otherwise leave selected.
void stillFrameRendering(GlimraStudioViewModel& vm) {
    loadVideo(vm, false);
    vm.setSelectedKeyframeID(std::nullopt);
}

// Changes a copy of the current configuration, so the settings not named here stay as they are.
void webcamOn(GlimraStudioViewModel& vm) {
    RecordingConfig config = vm.recordingConfig();
    config.webcamPiP.enabled = true;
    config.fps = 60;
    config.countdownSeconds = 3;
    config.captureMicrophone = true;
    vm.setRecordingConfig(config);
}

void exportRunning(GlimraStudioViewModel& vm) {
    loadVideo(vm, true);
    vm.setSelectedKeyframeID(std::nullopt);
    vm.setIsExportingVideo(true);
    // Shown as "42%". No export runs; the flag and this number are all there is.
    vm.setExportProgress(0.424);
}

const gallery::Registration videoStudio(
    "VideoZoomStudioView",
    {
        {"placeholder",
         [](VeskLanguage l) {
             return scene(l, {}, {text(l, "Import MP4 / MOV", "MP4 / MOV Aç"), QStringLiteral("FPS")});
         }},
        {"live",
         [](VeskLanguage l) {
             return scene(l, recordingLive, {text(l, "Recording Live — 00:42", "Canlı Kayıt — 00:42")});
         }},
        {"paused",
         [](VeskLanguage l) {
             return scene(l, recordingPaused, {text(l, "Recording Paused — 01:05", "Kayıt Duraklatıldı — 01:05")});
         }},
        {"stillFrameWithMarker",
         [](VeskLanguage l) {
             return scene(
                 l, [](GlimraStudioViewModel& vm) { loadVideo(vm, true); },
                 {text(l, "Zoom Keyframe", "Yakınlaştırma Karesi"), QStringLiteral("2.40×")}, kTallWindow);
         }},
        {"spinner", [](VeskLanguage l) { return scene(l, stillFrameRendering); }},
        {"webcamRows",
         [](VeskLanguage l) { return scene(l, webcamOn, {text(l, "Circular Mask", "Yuvarlak Çerçeve")}); }},
        {"exportRunning", [](VeskLanguage l) { return scene(l, exportRunning, {QStringLiteral("42%")}, kTallWindow); }},
    });

} // namespace
