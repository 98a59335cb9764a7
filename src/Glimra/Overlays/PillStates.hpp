#pragma once
// What the countdown, recording and scrolling pills show. The controllers
// own these and hand each change down to their pill view.

#include <cstdint>
#include <string>

#include "VeskKit/Localization/VeskLanguage.hpp"

struct CountdownUIState {
    std::int64_t remainingSeconds = 3;
    std::string label;
};

struct RecordingHUDState {
    double elapsedSeconds = 0;
    bool isPaused = false;
    std::int64_t zoomBookmarkCount = 0;
    float audioLevel = 0;
    VeskLanguage language = VeskLanguage::current();
};

struct ScrollingHUDState {
    std::int64_t capturedCount = 0;
    bool isStitching = false;
    VeskLanguage language = VeskLanguage::current();
};
