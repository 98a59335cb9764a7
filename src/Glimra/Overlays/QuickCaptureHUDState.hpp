#pragma once
// What the quick-capture HUD shows; QuickCaptureHUDController is its only
// writer and hands each change to QuickCaptureHUDView.

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

#include "VeskKit/Localization/VeskLanguage.hpp"

struct QuickCaptureHUDState {
    QImage thumbnail;
    std::string title;
    std::string dimensionsText; // "1920×1080"
    std::string statusBadgeText;
    bool statusIsRunning = false;
    bool statusIsError = false;
    // What a drag of the thumbnail and the share menu offer; none after a
    // preview replaced the slide's picture, so the shown picture goes instead.
    std::optional<std::filesystem::path> dragFileURL;
    std::optional<std::filesystem::path> downloadedFileURL;
    // False for a capture the history could not store: nothing to edit or trash.
    bool isStored = true;
    bool isHovering = false;
    bool keepOpen = false;
    int stackCount = 1;
    int stackIndex = 0;
    VeskLanguage language = VeskLanguage::current();
};
