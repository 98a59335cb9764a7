#pragma once
// What the video export commands hand the compositor and propose to the
// user: the options of each kind of export, the file names and the codec
// label. Pure functions.

#include <cstdint>
#include <optional>
#include <string>

#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/VideoExportOptions.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra::video {

inline constexpr int kQuickGIFMaxWidth = 720;

// "HEVC" for HEVC, "MP4" for H.264.
std::string codecLabel(VideoExportCodec codec);

VideoExportOptions mp4ExportOptions(const VideoEditConfig& config);
// The saved GIF (up to 260 frames) or the quick one (200, at most 720 wide).
GIFExportOptions gifExportOptions(const VideoEditConfig& config, std::int64_t fps, std::int64_t maxWidth, bool quick);

// "VeskRec-MP4-1704067200.mp4", "VeskRec-1704067200.gif", "VeskRec-Quick-1704067200".
std::string proposedMP4Name(VideoExportCodec codec, std::int64_t unixSeconds);
std::string proposedGIFName(std::int64_t unixSeconds);
std::string quickGIFStem(std::int64_t unixSeconds);

// What a finished export says. `size` is the file's formatted size and
// `renderSeconds` how long the export took, shown as such ("rendered in
// 7.7s"), never as the length of what it made. A GIF the frame cap cut short
// of its range says how much it kept ("260-frame limit: first 17.3s of 24.8s
// kept").
std::string mp4DoneText(const std::string& codecLabel, const std::string& size, double renderSeconds,
                        VeskLanguage language);
std::string gifDoneText(const std::string& size, double renderSeconds, const std::optional<GIFExportCoverage>& coverage,
                        VeskLanguage language);
std::string quickGIFDoneText(const std::string& size, double renderSeconds,
                             const std::optional<GIFExportCoverage>& coverage, VeskLanguage language);

} // namespace glimra::video
