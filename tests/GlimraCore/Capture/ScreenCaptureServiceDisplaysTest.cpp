/*
 * Checks that capturing all displays takes a single grab of the whole screen and cuts one still
 * per display out of it, so the stills show the same moment. The service gets its backend from a
 * factory. The fake backend made here holds a painted screen and records its grabs, which the test
 * reads afterwards through a plain pointer while the service owns the object.
 */
#include "GlimraCore/Capture/ScreenCaptureService.hpp"

#include <unistd.h>

#include <QPainter>

#include <gtest/gtest.h>

#include "support/fakes/FakeCaptureBackend.hpp"

TEST(ScreenCaptureServiceDisplays, FreezesEveryDisplayInOneGrab) {
    testsupport::FakeCaptureBackend* backend = nullptr;
    ScreenCaptureService service([&]() -> std::unique_ptr<platform::ScreenCaptureBackend> {
        platform::CaptureWindow own;
        own.id = 42;
        // This process's own ID marks the window as one the grab has to hide.
        own.pid = getpid();
        own.viewable = true;
        own.pixelFrame = QRect(10, 10, 50, 50);
        auto made = std::make_unique<testsupport::FakeCaptureBackend>(
            std::vector<platform::CaptureMonitor>{{1, "A", QRect(0, 0, 200, 100), 1.0, true},
                                                  {2, "B", QRect(200, 0, 120, 80), 2.0, false}},
            std::vector<platform::CaptureWindow>{own});
        made->screen = QImage(320, 100, QImage::Format_RGBA8888_Premultiplied);
        made->screen.fill(Qt::red);
        QPainter(&made->screen).fillRect(QRect(200, 0, 120, 80), Qt::blue);
        // Taken before the return hands ownership to the service.
        backend = made.get();
        return made;
    });

    const auto stills = service.captureDisplays(false, true);
    ASSERT_EQ(stills.size(), 2u);
    ASSERT_EQ(backend->grabs.size(), 1u) << "own windows hidden once for every display";
    EXPECT_EQ(backend->grabs[0].hiddenWindows, std::vector<std::uint32_t>{42});

    EXPECT_EQ(stills[0].display.id, 1u);
    EXPECT_EQ(stills[0].display.frame, QRectF(0, 0, 200, 100));
    EXPECT_EQ(stills[0].image.size(), QSize(200, 100));
    // The last pixel of A and the first of B are neighbours across the seam at x 200, so a cut
    // that is off by one shows up as the wrong colour.
    EXPECT_EQ(stills[0].image.pixelColor(199, 99), QColor(Qt::red));
    EXPECT_EQ(stills[1].display.id, 2u);
    EXPECT_EQ(stills[1].display.frame, QRectF(200, 0, 60, 40)) << "points keep the pixel origin";
    EXPECT_EQ(stills[1].image.size(), QSize(120, 80));
    EXPECT_EQ(stills[1].image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(stills[1].image.pixelColor(119, 79), QColor(Qt::blue));
}
