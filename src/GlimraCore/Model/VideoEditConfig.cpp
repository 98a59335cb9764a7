/*
 * Names the export codecs, clamps newly constructed edit settings and codes them as JSON. The trim
 * end is the one optional setting: no value means the end of the video, and that state survives a
 * round trip because the key is simply not written. Decoding works on a local copy that replaces
 * the target only after the last key has been read.
 */
#include "GlimraCore/Model/VideoEditConfig.hpp"

#include <algorithm>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace json = platform::json;

namespace glimra {

std::string_view displayName(VideoExportCodec codec) {
    switch (codec) {
    case VideoExportCodec::h264: return "H.264 (Universal)";
    case VideoExportCodec::hevc: return "HEVC H.265 (Compact)";
    }
    return {};
}

} // namespace glimra

// Speed 3 becomes 2.5 and a max dimension of 320 becomes 480, with no upper limit on the latter.
// The two trims are not compared: start 5 with end 3 is kept as given.
VideoEditConfig::VideoEditConfig(double trimStart, std::optional<double> trimEnd, double playbackSpeed,
                                 bool showClickRipples, AnnotationColor rippleColor, bool showKeystrokeHUD,
                                 VideoExportCodec codec, std::int64_t maxDimension)
    : trimStart(glimra::range::atLeast(trimStart, 0)), trimEnd(trimEnd),
      playbackSpeed(glimra::range::within(playbackSpeed, kMinPlaybackSpeed, kMaxPlaybackSpeed)),
      showClickRipples(showClickRipples), rippleColor(rippleColor), showKeystrokeHUD(showKeystrokeHUD), codec(codec),
      maxDimension(std::max(maxDimension, kMinMaxDimension)) {}

void to_json(platform::JSON& out, const VideoEditConfig& c) {
    using glimra::coding::finite;
    out = platform::JSON::object();
    out["trimStart"] = finite(c.trimStart, "trimStart");
    // An infinite trim end throws here, so "up to the end" has to be expressed as no value.
    if (c.trimEnd) out["trimEnd"] = finite(*c.trimEnd, "trimEnd");
    out["playbackSpeed"] = finite(c.playbackSpeed, "playbackSpeed");
    out["showClickRipples"] = c.showClickRipples;
    out["rippleColor"] = c.rippleColor;
    out["showKeystrokeHUD"] = c.showKeystrokeHUD;
    out["codec"] = c.codec;
    out["maxDimension"] = c.maxDimension;
}

void from_json(const platform::JSON& in, VideoEditConfig& c) {
    glimra::coding::requireObject(in, "video edit config");
    VideoEditConfig decoded;
    decoded.trimStart = json::required<double>(in, "trimStart");
    // Only a missing or null key gives no value; a value of the wrong type throws like the
    // required ones.
    decoded.trimEnd = json::optional<double>(in, "trimEnd");
    decoded.playbackSpeed = json::required<double>(in, "playbackSpeed");
    decoded.showClickRipples = json::required<bool>(in, "showClickRipples");
    decoded.rippleColor = json::required<AnnotationColor>(in, "rippleColor");
    decoded.showKeystrokeHUD = json::required<bool>(in, "showKeystrokeHUD");
    decoded.codec = json::required<VideoExportCodec>(in, "codec");
    decoded.maxDimension = json::required<std::int64_t>(in, "maxDimension");
    c = decoded;
}
