// The studio's recognition and stitch beside the engines' own entry points,
// in one run on the same inputs:
//   OCR and QR of a 1920×1080 capture through the view model (both engines
//   side by side) against `glimra-cli ocr` and `glimra-cli qr` on the same
//   PNG (target: the view model at most the CLI's time);
//   ten 1920×1080 frames stitched through the view model, with the stitch,
//   the history PNG and the clipboard copy timed apart, beside the stitch
//   service alone (bench/StitchBench's figure).
// A timed harness: medians of a few runs, printed as a table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/HotKeys/HotKeyBackend.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/StudioBenchServices.hpp"
#include "support/fakes/FakeUIPorts.hpp"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRecognitionRuns = 3;
constexpr int kStitchRuns = 3;
constexpr int kFrameCount = 10;
constexpr int kStepPixels = 360;

struct Studio : StudioBenchServices {
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> vm;

    Studio() {
        vm = std::make_unique<GlimraStudioViewModel>(services(2.0), ui.ports());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Runs a command to its end on this thread's event loop.
    // The loop sleeps while the pool works, so the main thread takes no core.
    void run(QCoro::Task<> task) {
        bool done = false;
        QEventLoop loop;
        auto watched = [](QCoro::Task<> inner, bool& finished, QEventLoop& waiting) -> QCoro::Task<> {
            co_await std::move(inner);
            finished = true;
            waiting.quit();
        };
        platform::startDetached(watched(std::move(task), done, loop), "bench");
        if (!done) loop.exec();
    }
};

QImage qrCode(const std::string& text) {
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text, 240, 240);
    QImage image(bits.width(), bits.height(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A desktop-like capture: a sidebar, thirty lines of text and one QR code.
QImage capturePage() {
    QImage page(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
    page.fill(QColor(248, 248, 250));
    QPainter painter(&page);
    painter.fillRect(0, 0, 300, kHeight, QColor(36, 38, 46));
    QFont font("Inter");
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 36));
    for (int line = 0; line < 30; ++line)
        painter.drawText(
            340, 60 + line * 32,
            QStringLiteral("Line %1: the quarterly report lists revenue, costs and the next steps").arg(line));
    painter.drawImage(QPoint(kWidth - 320, 80), qrCode("https://example.org/bench"));
    return page;
}

// A long page of rows of coloured cells of varying height, each row with a
// line of text, so every cut has one place in the page.
QImage tallPage(int height) {
    QImage page(kWidth, height, QImage::Format_RGBA8888_Premultiplied);
    page.fill(Qt::white);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_int_distribution<int> rowHeight(20, 90);
    std::uniform_int_distribution<int> cellWidth(60, 400);
    QPainter painter(&page);
    QFont font;
    font.setPixelSize(16);
    painter.setFont(font);
    for (int y = 0, line = 0; y < height; ++line) {
        const int rows = rowHeight(random);
        for (int x = 0; x < kWidth;) {
            const int width = cellWidth(random);
            painter.fillRect(x, y, width, rows, QColor(channel(random), channel(random), channel(random)));
            x += width;
        }
        painter.setPen(line % 2 ? Qt::black : Qt::white);
        painter.drawText(12, y + rows - 6, QStringLiteral("Row %1 of a long scrolling page").arg(line));
        y += rows;
    }
    return page;
}

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double cliMs(const QString& cli, const QString& command, const QString& file) {
    return medianMs(kRecognitionRuns, [&] {
        QProcess process;
        process.start(cli, {command, file});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            std::fprintf(stderr, "glimra-cli %s failed: %s\n", qPrintable(command),
                         process.readAllStandardError().constData());
    });
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Studio studio;
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/glimra-cli");

    const QImage page = capturePage();
    const QString pagePath = studio.folder.filePath("capture.png");
    page.save(pagePath);
    studio.vm->loadCapturedImage(page, "Bench", false);

    const double viewModelMs =
        medianMs(kRecognitionRuns, [&] { studio.run(studio.vm->runOCROnCurrentImage(false, false)); });
    const std::size_t lines = studio.vm->ocrResult() ? studio.vm->ocrResult()->lines.size() : 0;
    const std::size_t codes = studio.vm->detectedQRCodes().size();
    const double ocrMs = cliMs(cli, "ocr", pagePath);
    const double qrMs = cliMs(cli, "qr", pagePath);
    std::printf("OCR + QR of a %d×%d capture (%zu lines, %zu code), median of %d\n", kWidth, kHeight, lines, codes,
                kRecognitionRuns);
    std::printf("  view model, side by side   %8.1f ms\n", viewModelMs);
    std::printf("  glimra-cli ocr             %8.1f ms   ratio %.2f (target <= 1)\n", ocrMs, viewModelMs / ocrMs);
    std::printf("  glimra-cli qr              %8.1f ms\n", qrMs);
    std::printf("  glimra-cli ocr + qr        %8.1f ms   ratio %.2f\n", ocrMs + qrMs, viewModelMs / (ocrMs + qrMs));

    const QImage tall = tallPage(kHeight + (kFrameCount - 1) * kStepPixels);
    std::vector<QImage> frames;
    for (int i = 0; i < kFrameCount; ++i) frames.push_back(tall.copy(0, i * kStepPixels, kWidth, kHeight));
    studio.vm->clearStitchFrames();
    for (const auto& frame : frames) studio.vm->appendStitchFrame(frame, "frame");

    const double serviceMs = medianMs(kStitchRuns, [&] { (void)ScrollingStitchService::shared().stitch(frames); });
    // The view model's stitch ends when its result is published; the history
    // PNG it then stores is timed from there to the command's end.
    std::vector<double> stitchTimes, historyTimes;
    for (int i = 0; i < kStitchRuns; ++i) {
        QElapsedTimer timer;
        qint64 published = 0;
        const auto connection = QObject::connect(studio.vm.get(), &GlimraStudioViewModel::stitchedImageChanged,
                                                 [&] { published = timer.nsecsElapsed(); });
        timer.start();
        studio.run(studio.vm->runScrollingStitch(false));
        QObject::disconnect(connection);
        stitchTimes.push_back(double(published) / 1e6);
        historyTimes.push_back(double(timer.nsecsElapsed() - published) / 1e6);
    }
    std::sort(stitchTimes.begin(), stitchTimes.end());
    std::sort(historyTimes.begin(), historyTimes.end());
    const double viewModelStitchMs = stitchTimes[stitchTimes.size() / 2];
    const double historyMs = historyTimes[historyTimes.size() / 2];
    const QImage result = studio.vm->stitchedImage();
    const double clipboardMs = medianMs(
        kStitchRuns, [&] { studio.vm->copyCGImageToClipboard(result, ClipboardImageMode::nativeRetinaPNG, false); });
    if (result.height() != tall.height())
        std::fprintf(stderr, "the view model stitched %d rows, the page has %d\n", result.height(), tall.height());
    std::printf("Stitch of %d %d×%d frames into %d×%d, median of %d\n", kFrameCount, kWidth, kHeight, result.width(),
                result.height(), kStitchRuns);
    std::printf("  stitch service alone       %8.1f ms\n", serviceMs);
    std::printf("  view model stitch          %8.1f ms   ratio %.2f\n", viewModelStitchMs,
                viewModelStitchMs / serviceMs);
    std::printf("  history PNG, after it      %8.1f ms\n", historyMs);
    std::printf("  clipboard copy (GUI)       %8.1f ms\n", clipboardMs);
    return 0;
}
