// The V4L2 camera's refusals: what is not a camera fails at start with the
// camera's error, and no thread is left behind.

#include <gtest/gtest.h>

#include "Platform/Camera/CameraFrameSource.hpp"

namespace {

TEST(V4l2Camera, WhatIsNoCameraFailsAtStartWithTheCamerasError) {
    struct Case {
        const char* device;
        const char* message;
    };
    const Case cases[] = {
        {"/nonexistent/video9", "Cannot open the camera /nonexistent/video9: "},
        {"/dev/null", "The camera /dev/null sends no video."},
    };
    for (const auto& c : cases) {
        auto camera = platform::makeV4l2Camera(c.device, QSize(640, 480));
        bool delivered = false;
        try {
            camera->start([&](QImage) { delivered = true; });
            ADD_FAILURE() << c.device << " started";
        } catch (const platform::CameraError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
        camera->stop();
        EXPECT_FALSE(delivered) << c.device;
    }
}

} // namespace
