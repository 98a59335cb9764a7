/*
 * Drives a webcam session with a fake camera, so that frames arrive exactly when a test hands them
 * over. The session is built from two callbacks, one answering the access question and one making
 * the camera. The first test walks through start, frames, stop and restart, and the second checks
 * which error a refused start throws. A counter passed to each fake shows how often a camera was
 * really started.
 */
#include "GlimraCore/Recording/WebcamCaptureSession.hpp"

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "support/fakes/FakeCamera.hpp"

namespace {

using testsupport::FakeCamera;

TEST(WebcamCaptureSession, KeepsOnlyTheNewestFrameWhileRunning) {
    int starts = 0;
    FakeCamera* camera = nullptr;
    WebcamCaptureSession session({[] { return platform::CameraAccess::granted; },
                                  [&] {
                                      auto made = std::make_unique<FakeCamera>(std::nullopt, &starts);
                                      // The session takes ownership of the camera, so this raw
                                      // pointer is used only between start and stop.
                                      camera = made.get();
                                      return made;
                                  }});
    session.start();
    session.start(); // running: nothing happens
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(session.currentImage());

    // Both images share one buffer until the first fill detaches them.
    QImage red(640, 480, QImage::Format_RGBA8888_Premultiplied), blue = red;
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    camera->deliver(red);
    camera->deliver(blue);
    ASSERT_TRUE(session.currentImage());
    EXPECT_EQ(session.currentImage()->pixelColor(0, 0), QColor(Qt::blue));

    session.stop();
    session.stop();
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(session.currentImage());
    session.start(); // a stopped session starts again
    EXPECT_EQ(starts, 2);
}

TEST(WebcamCaptureSession, RefusesWithoutAccessOrCamera) {
    struct Case {
        platform::CameraAccess access;
        bool hasCamera;
        GlimraError::Kind kind;
        std::string detail;
    };
    const Case cases[] = {
        {platform::CameraAccess::denied, true, GlimraError::Kind::cameraPermissionDenied, ""},
        {platform::CameraAccess::noDevice, false, GlimraError::Kind::captureFailed, "No camera device available."},
        {platform::CameraAccess::granted, false, GlimraError::Kind::captureFailed, "No camera device available."},
    };
    for (const auto& c : cases) {
        // Denied access is paired with a camera that could be made, so a count of 0 shows that the
        // permission alone stopped the start.
        int starts = 0;
        WebcamCaptureSession session({[&] { return c.access; },
                                      [&]() -> std::unique_ptr<platform::CameraFrameSource> {
                                          if (!c.hasCamera) return nullptr;
                                          return std::make_unique<FakeCamera>(std::nullopt, &starts);
                                      }});
        try {
            session.start();
            // This records a failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "started";
        } catch (const GlimraError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.detail(), c.detail);
        }
        EXPECT_FALSE(session.isRunning());
        EXPECT_EQ(starts, 0);
    }
}

} // namespace
