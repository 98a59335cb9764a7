#pragma once
// Options and progress of the auto-zoom exports. The constructors clamp as
// the studio expects; fields assigned or decoded later are stored unchanged,
// so the exporters validate again before they use them.

#include <optional>

#include "GlimraCore/Model/AnnotationColor.hpp"
#include "GlimraCore/Model/VideoEditConfig.hpp"

struct VideoExportOptions {
    static constexpr int kMinMaxDimension = 160;
    static constexpr int kMinBitRate = 500'000;
    static constexpr double kMinPlaybackSpeed = 0.5;
    static constexpr double kMaxPlaybackSpeed = 2.5;

    int maxDimension = 1920;
    int bitRate = 8'000'000;  // bit/s; HEVC uses 72 % of it
    bool includeAudio = true; // honoured only at normal speed
    VideoExportCodec codec = VideoExportCodec::h264;
    double trimStart = 0; // seconds of the source
    std::optional<double> trimEnd;
    double playbackSpeed = 1;
    bool showClickRipples = true;
    AnnotationColor rippleColor = AnnotationColor::crimson;
    bool showKeystrokeHUD = true;

    VideoExportOptions() = default;
    // maxDimension at least 160, bitRate at least 500,000, trimStart at least
    // 0, playbackSpeed 0.5...2.5.
    VideoExportOptions(int maxDimension, int bitRate, bool includeAudio, VideoExportCodec codec, double trimStart,
                       std::optional<double> trimEnd, double playbackSpeed, bool showClickRipples,
                       AnnotationColor rippleColor, bool showKeystrokeHUD);
};

struct GIFExportOptions {
    static constexpr int kMinFps = 4;
    static constexpr int kMaxFps = 24;
    static constexpr int kMinMaxWidth = 160;

    int fps = 12;
    int maxWidth = 800; // bounds the height as well
    int loopCount = 0;  // 0 loops forever
    int maxFrames = 240;
    double trimStart = 0;
    std::optional<double> trimEnd;
    double playbackSpeed = 1;
    bool showClickRipples = false;
    AnnotationColor rippleColor = AnnotationColor::crimson;
    bool showKeystrokeHUD = false;

    GIFExportOptions() = default;
    // fps 4...24, maxWidth at least 160, loopCount at least 0, maxFrames at
    // least 1, trimStart at least 0, playbackSpeed 0.5...2.5.
    GIFExportOptions(int fps, int maxWidth, int loopCount, int maxFrames, double trimStart,
                     std::optional<double> trimEnd, double playbackSpeed, bool showClickRipples,
                     AnnotationColor rippleColor, bool showKeystrokeHUD);
};

struct CompositorProgress {
    double fractionCompleted = 0; // 0...1
    int frameIndex = 0;           // frames done so far
    int totalFrames = 0;          // what the fraction is measured against

    CompositorProgress() = default;
    // The fraction is clamped to 0...1 (NaN gives 0); the counts are kept.
    CompositorProgress(double fractionCompleted, int frameIndex, int totalFrames);
};
