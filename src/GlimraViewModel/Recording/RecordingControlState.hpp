#pragma once
// What the recording commands keep between calls besides the published
// properties: the activity and its token, and the answer a stop under way
// will give to stops that arrive meanwhile. GUI thread only.

#include <optional>

#include "GlimraViewModel/Recording/RecordingActivity.hpp"
#include "Platform/Async/OneShot.hpp"

struct RecordingControlState {
    RecordingActivity activity;
    std::optional<RecordingActivity::Token> appActivityToken;
    // Set while a stop runs: true when that stop stored the recording.
    std::optional<platform::OneShot<bool>> pendingStop;
    // The running recording's writer failed; it is being (or is to be) stopped.
    bool writeFailed = false;
};
