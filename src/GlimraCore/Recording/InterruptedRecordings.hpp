#pragma once
// Rescues recordings whose process ended before they were finished (killed,
// crashed, or stopped by a writer failure): every work file in the history
// folder that no live recording holds becomes a plain MP4 under the name it
// was to have, and an entry of the history. Files of any other name, and
// work files a recording in this or another process still holds, are left
// alone; one with nothing in it is removed once it is a minute old.
// Synchronous; any thread.

#include <string>
#include <vector>

#include "GlimraCore/History/CaptureHistoryStore.hpp"

namespace glimra::recording {

// The entries made, newest file last.
std::vector<CaptureHistoryEntry> salvageInterruptedRecordings(CaptureHistoryStore& store, const std::string& title);

} // namespace glimra::recording
