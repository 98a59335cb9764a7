#pragma once
// The texts that report a finished recording: which delivery steps worked
// become the status parts of the "recording-done" headline; those that
// failed become one error notice.

#include <optional>
#include <string>
#include <vector>

#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra::recording {

// What happened to a stopped recording after the engine returned it.
struct RecordingDelivery {
    bool historyFailed = false;
    bool downloadRequested = false;
    // The file name of the copy in the download folder, when it was made.
    std::optional<std::string> downloadedName;
    std::string downloadError; // why no copy was made, when known
    bool clipboardRequested = false;
    bool clipboardCopied = false;
    std::string historyError, clipboardError;
};

// " · Saved name · Ctrl+V", " · Ctrl+V Ready", or empty.
std::string statusSuffix(const RecordingDelivery& delivery, VeskLanguage language);

// "✓ Recording saved (00:07) · 3 click(s)" + suffix.
std::string savedHeadline(double durationSeconds, std::size_t clickCount, const std::string& suffix,
                          VeskLanguage language);

// One line naming every failed step; nothing when all worked.
std::optional<std::string> failureNotice(const RecordingDelivery& delivery, VeskLanguage language);

} // namespace glimra::recording
