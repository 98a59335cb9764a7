/*
 * Brings constructor arguments into range by correcting them instead of refusing them, so a caller
 * gets no sign that a value was changed.
 */
#include "GlimraCore/Video/VideoExportOptions.hpp"

#include <algorithm>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace range = glimra::range;

// Size and bit rate have a lower bound but no upper one: maxDimension 100 becomes 160, while 10000
// stays. trimEnd is stored as given and not compared with trimStart.
VideoExportOptions::VideoExportOptions(int maxDimension, int bitRate, bool includeAudio, VideoExportCodec codec,
                                       double trimStart, std::optional<double> trimEnd, double playbackSpeed,
                                       bool showClickRipples, AnnotationColor rippleColor, bool showKeystrokeHUD)
    : maxDimension(std::max(maxDimension, kMinMaxDimension)), bitRate(std::max(bitRate, kMinBitRate)),
      includeAudio(includeAudio), codec(codec), trimStart(range::atLeast(trimStart, 0)), trimEnd(trimEnd),
      playbackSpeed(range::within(playbackSpeed, kMinPlaybackSpeed, kMaxPlaybackSpeed)),
      showClickRipples(showClickRipples), rippleColor(rippleColor), showKeystrokeHUD(showKeystrokeHUD) {}

// A negative loopCount becomes 0 and therefore loops forever. The speed limits are those of
// VideoExportOptions, so changing them there changes GIF exports too.
GIFExportOptions::GIFExportOptions(int fps, int maxWidth, int loopCount, int maxFrames, double trimStart,
                                   std::optional<double> trimEnd, double playbackSpeed, bool showClickRipples,
                                   AnnotationColor rippleColor, bool showKeystrokeHUD)
    : fps(std::clamp(fps, kMinFps, kMaxFps)), maxWidth(std::max(maxWidth, kMinMaxWidth)),
      loopCount(std::max(loopCount, 0)), maxFrames(std::max(maxFrames, 1)), trimStart(range::atLeast(trimStart, 0)),
      trimEnd(trimEnd), playbackSpeed(range::within(playbackSpeed, VideoExportOptions::kMinPlaybackSpeed,
                                                    VideoExportOptions::kMaxPlaybackSpeed)),
      showClickRipples(showClickRipples), rippleColor(rippleColor), showKeystrokeHUD(showKeystrokeHUD) {}

// The fraction is not derived from the two counts or checked against them, so callers must keep
// the three consistent.
CompositorProgress::CompositorProgress(double fractionCompleted, int frameIndex, int totalFrames)
    : fractionCompleted(range::within(fractionCompleted, 0.0, 1.0)), frameIndex(frameIndex), totalFrames(totalFrames) {}
