// The quick-capture HUD's memory after six full-screen captures, at 1920 ×
// 1080 and 3840 × 2160: the bytes its slides hold decoded and packed, and
// the process's private memory (USS) with six decoded pictures held (what
// every slide kept before) and with the HUD's slides instead, both after
// malloc_trim. Also the time to pack a slide (on the pool) and to step to
// one (unpacked on the GUI thread), medians. Needs an X display
// (scripts/test-env.sh).

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThreadPool>

#include "Glimra/Overlays/QuickCaptureHUDController.hpp"
#include "Glimra/Overlays/QuickCaptureHUDView.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "support/fakes/FakeScheduler.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

constexpr int kSlides = 6;
constexpr double kMB = 1024.0 * 1024.0;

// Private memory of this process, in MB, after handing freed pages back;
// views replaced by a show go first, as the event loop would delete them.
double ussMB() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    std::ifstream in("/proc/self/smaps_rollup");
    double total = 0;
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Private_Clean:") || line.starts_with("Private_Dirty:"))
            total += std::stod(line.substr(line.find(':') + 1));
    return total / 1024;
}

// Something like a desktop: a gradient, windows of flat colour, lines of text.
QImage screen(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 40, 60));
    gradient.setColorAt(1, QColor(90, 30, 70));
    p.fillRect(image.rect(), gradient);
    QRandomGenerator random(seed);
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect(random.bounded(size.width()), random.bounded(size.height()), random.bounded(900),
                         random.bounded(600)),
                   QColor::fromRgb(random.generate() | 0xff000000));
    QFont font;
    font.setPixelSize(size.height() / 60);
    p.setFont(font);
    p.setPen(Qt::white);
    for (int y = font.pixelSize(); y < size.height(); y += font.pixelSize() * 2)
        p.drawText(20 + int(random.bounded(300)), y,
                   QStringLiteral("Quarterly figures %1, draft — the build log, line %2").arg(seed).arg(y));
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(QSize size) {
    testsupport::FakeWindowSystem windowSystem;
    testsupport::FakeScheduler scheduler;
    testsupport::FakeDesktop desktop;
    platform::MemoryClipboard clipboard;

    const double base = ussMB();
    double held = 0;
    {
        std::vector<QImage> pictures;
        for (int i = 0; i < kSlides; ++i) pictures.push_back(screen(size, quint32(i)));
        held = ussMB() - base;
    }

    QuickCaptureHUDController hud(windowSystem, scheduler, desktop, clipboard);
    std::vector<double> packMs;
    for (int i = 0; i < kSlides; ++i) {
        QImage picture = screen(size, quint32(i));
        QElapsedTimer timer;
        timer.start();
        hud.show(QUuid::createUuid(), true, std::move(picture), "Capture", "✓ Copied", false, std::nullopt,
                 std::nullopt, QuickHUDCorner::bottomRight, 0, VeskLanguage::en);
        while (hud.packingCount() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        packMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double slides = ussMB() - base;
    const std::size_t decoded = hud.decodedPictureBytes();
    const std::size_t packed = hud.packedPictureBytes();

    std::vector<double> stepMs;
    for (int i = 0; i < kSlides; ++i) {
        QElapsedTimer timer;
        timer.start();
        hud.view()->button("previous")->click();
        stepMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    hud.hide();
    QCoreApplication::processEvents();
    const double hidden = ussMB() - base;

    std::printf("%d×%d, %d slides:\n", size.width(), size.height(), kSlides);
    std::printf("  six decoded pictures held:  USS +%6.1f MB\n", held);
    std::printf("  the HUD's slides (shown):   USS +%6.1f MB  (decoded %.1f MB, packed %.1f MB)\n", slides,
                double(decoded) / kMB, double(packed) / kMB);
    std::printf("  the HUD hidden:             USS +%6.1f MB  (decoded %.1f MB)\n", hidden,
                double(hud.decodedPictureBytes()) / kMB);
    std::printf("  show to packed: median %.1f ms; step to a slide: median %.1f ms, max %.1f ms\n", median(packMs),
                median(stepMs), *std::max_element(stepMs.begin(), stepMs.end()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    measure({1920, 1080});
    measure({3840, 2160});
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
