// The quick-capture HUD on a real screen (Xvfb with openbox) and a studio
// capturing through the real capture service: the HUD left on screen by one
// capture is not in the pixels of the next.

#include "Glimra/Overlays/QuickCaptureHUDController.hpp"

#include <memory>

#include <QWidget>
#include <gtest/gtest.h>

#include "../../GlimraViewModel/Capture/CaptureFixture.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using testsupport::CaptureTestDesktop;
using testsupport::processEventsUntil;

class QuickCaptureHUDX11Test : public testsupport::CaptureFixture {
protected:
    void SetUp() override {
        desktop.paintRootPattern();
        desktop.warpPointer(QPoint(100, 100));
        viewModel = std::make_unique<GlimraStudioViewModel>(services(), ports());
        settle();
    }
    // The studio goes before the HUD and the capture service it holds.
    void TearDown() override { viewModel.reset(); }

    GlimraServices services() {
        return GlimraServices{VeskAppVersion{"1.1.0", "110"},
                              engines.logger,
                              capture,
                              SmartClipboardService::shared(),
                              engines.clipboard,
                              AnnotationAndBeautifyRenderer::shared(),
                              SmartPrivacyRedactor::shared(),
                              AutoZoomVideoCompositor::shared(),
                              ScrollingStitchService::shared(),
                              engines.historyStore,
                              engines.preferencesStore,
                              engines.bookmarkStore,
                              engines.hotkeys,
                              [] { return std::optional<double>(1.0); }};
    }
    GlimraUIPorts ports() {
        // The fakes' ports, with the real HUD.
        return GlimraUIPorts{ui.captureBar,    ui.regionSelector,    ui.countdown, hud,
                             ui.recordingPill, ui.scrollingPill,     ui.pins,      ui.alerts,
                             ui.fileChooser,   ui.desktop,           ui.notifier,  ui.sound,
                             ui.tracker,       ui.scheduler.clock(), ui.scheduler, {}};
    }

    // Where the HUD's panel is on screen, once it shows.
    QRect shownHUD() {
        QWidget* panel = hud.host().panel();
        if (!processEventsUntil([&] { return panel && panel->isVisible() && panel->windowHandle()->isExposed(); }))
            return {};
        return panel->frameGeometry();
    }

    CaptureTestDesktop desktop;
    std::unique_ptr<platform::WindowSystem> windowSystem = platform::makeWindowSystem();
    ScreenCaptureService capture;
    QuickCaptureHUDController hud{*windowSystem, ui.scheduler, ui.desktop, engines.clipboard};
};

TEST_F(QuickCaptureHUDX11Test, AShownHUDIsNotInTheNextCapture) {
    run(viewModel->captureFullScreen());
    ASSERT_TRUE(hud.isVisibleSession());
    QRect where = shownHUD();
    ASSERT_FALSE(where.isEmpty()) << "the HUD did not show";
    ASSERT_EQ(viewModel->sourceImage().size(), desktop.screenRect().size());
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(viewModel->sourceImage(), {}), 0)
        << "the first capture shows the bare desktop";

    // The probe can fail: a capture that keeps our windows shows the HUD. The
    // window manager may still place the panel after it is first exposed, so
    // its place is read again with each look.
    ASSERT_TRUE(processEventsUntil([&] {
        where = hud.host().panel()->frameGeometry();
        const QImage withHUD = capture.captureDisplay(std::nullopt, false, /*excludeOwnWindows=*/false).copy(where);
        return CaptureTestDesktop::patternMismatches(withHUD, where.topLeft()) > where.width() * where.height() / 2;
    })) << "the HUD's pixels are not on screen at "
        << where.x() << "," << where.y();

    run(viewModel->captureFullScreen());
    const QImage second = viewModel->sourceImage();
    ASSERT_EQ(second.size(), desktop.screenRect().size());
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(second.copy(where), where.topLeft()), 0)
        << "the HUD at " << where.x() << "," << where.y() << " is in the capture";
    EXPECT_EQ(hud.slideCount(), 2u);
    EXPECT_FALSE(shownHUD().isEmpty()) << "the HUD shows again after the capture";
}

} // namespace
