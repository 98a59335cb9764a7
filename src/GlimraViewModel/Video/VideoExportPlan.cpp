#include "GlimraViewModel/Video/VideoExportPlan.hpp"

#include <algorithm>
#include <limits>

namespace glimra::video {

namespace {

constexpr std::int64_t kUltraHDDimension = 2160;
constexpr int kUltraHDBitRate = 14'000'000;
constexpr int kStandardBitRate = 8'000'000;
constexpr int kSavedGIFMaxFrames = 260;
constexpr int kQuickGIFMaxFrames = 200;
constexpr int kGIFLoopForever = 0;

int toInt(std::int64_t value) { return int(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max())); }

} // namespace

std::string codecLabel(VideoExportCodec codec) { return codec == VideoExportCodec::hevc ? "HEVC" : "MP4"; }

VideoExportOptions mp4ExportOptions(const VideoEditConfig& config) {
    const int bitRate = config.maxDimension >= kUltraHDDimension ? kUltraHDBitRate : kStandardBitRate;
    return VideoExportOptions(toInt(config.maxDimension), bitRate, /*includeAudio=*/true, config.codec,
                              config.trimStart, config.trimEnd, config.playbackSpeed, config.showClickRipples,
                              config.rippleColor, config.showKeystrokeHUD);
}

GIFExportOptions gifExportOptions(const VideoEditConfig& config, std::int64_t fps, std::int64_t maxWidth, bool quick) {
    const std::int64_t width = quick ? std::min<std::int64_t>(maxWidth, kQuickGIFMaxWidth) : maxWidth;
    return GIFExportOptions(toInt(fps), toInt(width), kGIFLoopForever, quick ? kQuickGIFMaxFrames : kSavedGIFMaxFrames,
                            config.trimStart, config.trimEnd, config.playbackSpeed, config.showClickRipples,
                            config.rippleColor, config.showKeystrokeHUD);
}

std::string proposedMP4Name(VideoExportCodec codec, std::int64_t unixSeconds) {
    return "VeskRec-" + codecLabel(codec) + "-" + std::to_string(unixSeconds) + ".mp4";
}

std::string proposedGIFName(std::int64_t unixSeconds) { return "VeskRec-" + std::to_string(unixSeconds) + ".gif"; }

std::string quickGIFStem(std::int64_t unixSeconds) { return "VeskRec-Quick-" + std::to_string(unixSeconds); }

} // namespace glimra::video
