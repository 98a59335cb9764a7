#pragma once
// The video studio's edit and export settings: trim, speed, overlays, codec
// and size limit. The constructor clamps; assignment and decoding do not.

#include <cstdint>
#include <optional>
#include <string_view>

#include "GlimraCore/Model/AnnotationColor.hpp"
#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

enum class VideoExportCodec { h264, hevc };

namespace glimra {

// The same text in every language.
std::string_view displayName(VideoExportCodec codec);

} // namespace glimra

template <> struct platform::RawValueTable<VideoExportCodec> {
    static constexpr EnumRawValues<VideoExportCodec, 2> table{{{
        {VideoExportCodec::h264, "h264"},
        {VideoExportCodec::hevc, "hevc"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(VideoExportCodec)

struct VideoEditConfig {
    static constexpr double kMinPlaybackSpeed = 0.5;
    static constexpr double kMaxPlaybackSpeed = 2.5;
    static constexpr std::int64_t kMinMaxDimension = 480;

    // Seconds cut from the beginning.
    double trimStart = 0;
    // Where the kept part ends, in seconds of the source; nothing for the end.
    std::optional<double> trimEnd;
    double playbackSpeed = 1;
    bool showClickRipples = true;
    AnnotationColor rippleColor = AnnotationColor::crimson;
    bool showKeystrokeHUD = true;
    VideoExportCodec codec = VideoExportCodec::h264;
    // Largest side of the exported video, in pixels.
    std::int64_t maxDimension = 1920;

    VideoEditConfig() = default;
    // Trim start at least 0 (NaN gives 0), speed 0.5...2.5, max dimension at
    // least 480; the trim end is stored unchecked.
    VideoEditConfig(double trimStart, std::optional<double> trimEnd, double playbackSpeed, bool showClickRipples,
                    AnnotationColor rippleColor, bool showKeystrokeHUD, VideoExportCodec codec,
                    std::int64_t maxDimension);

    bool operator==(const VideoEditConfig&) const = default;
};

// "trimEnd" is left out when absent and may be missing or null on decoding;
// every other key is required. Throws platform::JSONError.
void to_json(platform::JSON& json, const VideoEditConfig& config);
void from_json(const platform::JSON& json, VideoEditConfig& config);
