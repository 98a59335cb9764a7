// The studio's history and settings pages, timed in a real window under X11
// over a history of 80 entries (30 PNG at 1920×1080, 30 at 3840×2160, 20 MP4
// recordings at 1080p made by ffmpeg): History click to the first paint, to
// every visible thumbnail from a cold cache, a warm re-open (thumbnails in
// the first paint), the scroll frame time, and Settings click to paint.
// Cold runs come twice: with no thumbnail stored on disk (the first visit
// ever) and with the disk's thumbnails but an empty memory (a new session).
// Prints each figure with its target; run under scripts/test-env.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>

#include "Glimra/Studio/HistoryCardView.hpp"
#include "Glimra/Studio/HistoryGalleryView.hpp"
#include "Glimra/Studio/HistoryThumbnailLoader.hpp"
#include "Glimra/Studio/HistoryThumbnailView.hpp"
#include "Glimra/Studio/MainStudioView.hpp"
#include "Glimra/Studio/ModeSwitcherBar.hpp"
#include "GlimraCore/History/CaptureThumbnailCache.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/HotKeys/HotKeyBackend.hpp"
#include "Platform/UserDefaults.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "support/StudioBenchServices.hpp"
#include "support/fakes/FakeUIPorts.hpp"

namespace {

constexpr int kSmallImages = 30;
constexpr int kLargeImages = 30;
constexpr int kRecordings = 20;
constexpr int kRuns = 7;
constexpr int kScrollStepPixels = 24;
constexpr double kClickTargetMs = 100;
constexpr double kColdTargetMs = 600;
constexpr double kScrollTargetMs = 16;

QImage screenshot(int width, int height, int index) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    const QColor base = QColor::fromHsv((index * 37) % 360, 110, 180);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width, height));
    gradient.setColorAt(0, base);
    gradient.setColorAt(1, base.darker(240));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int y = 40; y < height; y += 90)
        painter.drawText(40, y, QStringLiteral("Line %1 of capture %2").arg(y).arg(index));
    return image;
}

struct Studio : StudioBenchServices {
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> vm;
    std::unique_ptr<MainStudioView> window;

    Studio() {
        vm = std::make_unique<GlimraStudioViewModel>(services(1.0), ui.ports());
        fillHistory();
        window = std::make_unique<MainStudioView>(*vm);
        window->resize(1320, 820);
        window->show();
        settle();
    }

    void fillHistory() {
        for (int i = 0; i < kSmallImages; ++i)
            history.saveImage(screenshot(1920, 1080, i), "Screenshot " + std::to_string(i));
        for (int i = 0; i < kLargeImages; ++i)
            history.saveImage(screenshot(3840, 2160, i), "Retina " + std::to_string(i));
        const QString clip = folder.filePath("clip.mp4");
        const int made =
            QProcess::execute(QStringLiteral("ffmpeg"),
                              {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-t",
                               "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip});
        if (made != 0) throw std::runtime_error("ffmpeg could not make the recording");
        for (int i = 0; i < kRecordings; ++i) {
            const std::filesystem::path copy = folder.filePath(QStringLiteral("clip%1.mp4").arg(i)).toStdString();
            std::filesystem::copy_file(clip.toStdString(), copy);
            history.saveVideo(copy, "Recording " + std::to_string(i), 2.0, QSizeF(1920, 1080));
        }
    }

    void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    QAbstractButton* tab(StudioMode mode) const {
        const auto& modes = platform::allCases<StudioMode>();
        const auto index = std::find(modes.begin(), modes.end(), mode) - modes.begin();
        return window->modeSwitcher()->tab(static_cast<int>(index));
    }

    HistoryGalleryView* gallery() const { return qobject_cast<HistoryGalleryView*>(window->page()); }

    // Clicks the tab and paints the window at once; milliseconds.
    double clickToPaint(StudioMode mode) {
        vm->setMode(StudioMode::screenshotEditor);
        settle();
        QElapsedTimer timer;
        timer.start();
        tab(mode)->click();
        const qint64 clicked = timer.nsecsElapsed();
        // The new page's layouts settle before the frame, as they do before a real paint.
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        const qint64 settled = timer.nsecsElapsed();
        window->repaint();
        if (getenv("STUDIO_BENCH_DETAIL"))
            std::printf("  click %.1f, settle %.1f, paint %.1f ms\n", clicked / 1e6, (settled - clicked) / 1e6,
                        (timer.nsecsElapsed() - settled) / 1e6);
        return timer.nsecsElapsed() / 1e6;
    }

    // Cards built now, how many of them have their picture, how many still load.
    struct Thumbnails {
        int built = 0, ready = 0, loading = 0;
    };
    Thumbnails visibleThumbnails() const {
        Thumbnails t;
        for (HistoryCardView* card : gallery()->builtCards()) {
            ++t.built;
            t.ready += card->thumbnail()->image().isNull() ? 0 : 1;
            t.loading += card->thumbnail()->isLoading() ? 1 : 0;
        }
        return t;
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * 0.95))];
}

void report(const char* what, double value, double target) {
    std::printf("%-52s %8.1f ms   (target <= %.0f ms)%s\n", what, value, target, value <= target ? "" : "   OVER");
}

} // namespace

int main(int argc, char** argv) {
    // Thumbnails kept on disk go to a folder of the run's own.
    QTemporaryDir cacheHome;
    setenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    Studio studio;
    const int entries = static_cast<int>(studio.history.loadEntries().size());
    std::printf("History of %d entries; window %dx%d\n", entries, studio.window->width(), studio.window->height());

    // Cold: no thumbnail in memory; the loader fills the visible cards, from
    // the files themselves or from the thumbnails kept on disk.
    const auto coldRuns = [&](bool emptyDisk, const char* firstPaintName, const char* allVisibleName) {
        std::vector<double> firstPaint, allVisible;
        for (int run = 0; run < kRuns; ++run) {
            CaptureThumbnailCache::shared().clearAll();
            if (emptyDisk) std::filesystem::remove_all(CaptureThumbnailCacheFolder::standardRoot());
            QElapsedTimer timer;
            timer.start();
            firstPaint.push_back(studio.clickToPaint(StudioMode::history));
            while (studio.visibleThumbnails().loading > 0 && timer.elapsed() < 20000) {
                HistoryThumbnailLoader::shared().waitForDone(1);
                QApplication::processEvents();
            }
            studio.window->repaint();
            allVisible.push_back(timer.nsecsElapsed() / 1e6);
            if (getenv("STUDIO_BENCH_DETAIL")) std::printf("  all visible %.1f ms\n", allVisible.back());
        }
        report(firstPaintName, median(firstPaint), kClickTargetMs);
        report(allVisibleName, median(allVisible), kColdTargetMs);
    };
    coldRuns(true, "History click to first paint (cold, nothing on disk)",
             "History click to all visible thumbnails (cold, disk empty)");
    coldRuns(false, "History click to first paint (cold, disk thumbnails)",
             "History click to all visible thumbnails (cold, on disk)");

    // Warm: the cache holds the pictures, so the first paint shows them.
    std::vector<double> warm;
    Studio::Thumbnails warmFirst;
    for (int run = 0; run < kRuns; ++run) {
        warm.push_back(studio.clickToPaint(StudioMode::history));
        warmFirst = studio.visibleThumbnails();
    }
    report("History warm re-open to first paint", median(warm), kClickTargetMs);
    if (const char* shot = getenv("STUDIO_BENCH_SHOT")) studio.window->grab().save(QString::fromLocal8Bit(shot));
    const QSize viewport = studio.gallery()->scrollArea()->viewport()->size();
    std::printf("%-52s %dx%d\n", "Grid viewport", viewport.width(), viewport.height());
    std::printf("%-52s %d of %d cards\n", "Thumbnails in the warm first paint", warmFirst.ready, warmFirst.built);

    // Scrolling through the whole grid, one repaint of the scrolled area per
    // step; the cards' layout and the paint are also shown apart.
    QScrollArea* area = studio.gallery()->scrollArea();
    QScrollBar* bar = area->verticalScrollBar();
    std::vector<double> frames, layouts, paints;
    for (int value = 0; value <= bar->maximum(); value += kScrollStepPixels) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        const qint64 laidOut = timer.nsecsElapsed();
        area->viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        layouts.push_back(laidOut / 1e6);
        paints.push_back((timer.nsecsElapsed() - laidOut) / 1e6);
        QApplication::processEvents();
    }
    report("Scroll frame time p95 (warm)", percentile95(frames), kScrollTargetMs);
    std::printf("%-52s %8.1f ms / %.1f ms\n", "  of which card layout / paint, p95", percentile95(layouts),
                percentile95(paints));
    std::printf("%-52s %8zu\n", "  scroll steps", frames.size());

    if (getenv("STUDIO_BENCH_DETAIL")) {
        // The window behind the pages: the ground and the header over an empty page.
        studio.vm->setMode(StudioMode::screenshotEditor);
        studio.settle();
        std::vector<double> ground;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            studio.window->repaint();
            ground.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%-52s %8.1f ms\n", "  whole window over the empty editor page", median(ground));
    }

    std::vector<double> settings;
    for (int run = 0; run < kRuns; ++run) settings.push_back(studio.clickToPaint(StudioMode::settings));
    report("Settings click to paint", median(settings), kClickTargetMs);
    // The window keeps the settings page once built: only the first visit builds it.
    report("  first visit (the page built)", settings.front(), kClickTargetMs);
    return 0;
}
