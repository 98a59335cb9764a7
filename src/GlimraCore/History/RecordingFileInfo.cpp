/*
 * Opens a recording with the video reader and copies out its frame size and duration; a MediaError
 * becomes an empty result, while other exceptions reach the caller.
 */
#include "GlimraCore/History/RecordingFileInfo.hpp"

#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace glimra::history {

std::optional<RecordingFileInfo> probeRecordingFile(const std::filesystem::path& file) {
    try {
        const platform::media::VideoReader reader(file);
        const auto& info = reader.info();
        return RecordingFileInfo{info.size.width(), info.size.height(), info.durationSeconds};
    } catch (const platform::media::MediaError&) {
        return std::nullopt;
    }
}

} // namespace glimra::history
