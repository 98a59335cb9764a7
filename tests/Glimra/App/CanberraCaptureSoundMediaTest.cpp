// The capture sound through the test desktop's sound server and the
// freedesktop sound theme.

#include <gtest/gtest.h>

#include "Glimra/App/CanberraCaptureSound.hpp"

TEST(CanberraCaptureSound, PlaysTheThemesScreenCaptureEvent) {
    CanberraCaptureSound sound;
    sound.playCaptureSound();
    EXPECT_EQ(sound.lastResult(), 0) << "libcanberra error " << sound.lastResult();
    // A second shot right away cuts the first short instead of failing.
    sound.playCaptureSound();
    EXPECT_EQ(sound.lastResult(), 0);
}
