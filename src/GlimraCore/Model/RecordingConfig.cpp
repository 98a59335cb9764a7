/*
 * Gives the webcam corner a title in the user's language, clamps newly constructed recording
 * settings and codes them as JSON. The webcam style has its own pair of coding functions, which
 * the recording config calls through the JSON library for its nested object. Both decoders read
 * into a local value and assign it at the end, so a throw halfway leaves the caller's settings
 * untouched.
 */
#include "GlimraCore/Model/RecordingConfig.hpp"

#include "GlimraCore/Model/ModelCoding.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace json = platform::json;

namespace glimra {

// The switch names each corner and has no default, so compilers can warn when a new enumerator is
// not handled. The empty string at the end serves only a value outside the enumerators, such as
// one made by a cast.
std::string title(WebcamPiPPosition position, VeskLanguage language) {
    using P = WebcamPiPPosition;
    switch (position) {
    case P::bottomRight: return vesk::veskText("Bottom Right", "Sağ Alt", language);
    case P::bottomLeft: return vesk::veskText("Bottom Left", "Sol Alt", language);
    case P::topRight: return vesk::veskText("Top Right", "Sağ Üst", language);
    case P::topLeft: return vesk::veskText("Top Left", "Sol Üst", language);
    }
    return {};
}

} // namespace glimra

// A fraction of 0.5 becomes 0.35, while 0.05 and NaN become 0.12.
WebcamPiPStyle::WebcamPiPStyle(bool enabled, WebcamPiPPosition position, double sizeFraction, bool isCircular,
                               bool mirrorHorizontally)
    : enabled(enabled), position(position),
      sizeFraction(glimra::range::within(sizeFraction, kMinSizeFraction, kMaxSizeFraction)), isCircular(isCircular),
      mirrorHorizontally(mirrorHorizontally) {}

// Frame rate and countdown use the integer overload of within, the scale the floating-point one.
// For example, fps 144 becomes 60, a countdown of -3 becomes 0 and a scale of 3 becomes 2. The
// webcam style is only copied, so a size fraction assigned to it out of range stays that way.
RecordingConfig::RecordingConfig(std::int64_t fps, bool captureSystemAudio, bool captureMicrophone,
                                 double resolutionScale, bool showsCursor, std::int64_t countdownSeconds,
                                 bool recordClickRipples, bool recordKeystrokes, WebcamPiPStyle webcamPiP, bool useHEVC)
    : fps(glimra::range::within(fps, kMinFps, kMaxFps)), captureSystemAudio(captureSystemAudio),
      captureMicrophone(captureMicrophone),
      resolutionScale(glimra::range::within(resolutionScale, kMinResolutionScale, kMaxResolutionScale)),
      showsCursor(showsCursor),
      countdownSeconds(glimra::range::within(countdownSeconds, std::int64_t{0}, kMaxCountdownSeconds)),
      recordClickRipples(recordClickRipples), recordKeystrokes(recordKeystrokes), webcamPiP(webcamPiP),
      useHEVC(useHEVC) {}

void to_json(platform::JSON& out, const WebcamPiPStyle& s) {
    out = platform::JSON::object();
    out["enabled"] = s.enabled;
    // Stored as the text from the RawValueTable in the header, such as "topLeft". Reordering the
    // enumerators therefore keeps old files readable, but changing a text there does not.
    out["position"] = s.position;
    out["sizeFraction"] = glimra::coding::finite(s.sizeFraction, "sizeFraction");
    out["isCircular"] = s.isCircular;
    out["mirrorHorizontally"] = s.mirrorHorizontally;
}

void from_json(const platform::JSON& in, WebcamPiPStyle& s) {
    glimra::coding::requireObject(in, "webcam style");
    WebcamPiPStyle decoded;
    decoded.enabled = json::required<bool>(in, "enabled");
    decoded.position = json::required<WebcamPiPPosition>(in, "position");
    decoded.sizeFraction = json::required<double>(in, "sizeFraction");
    decoded.isCircular = json::required<bool>(in, "isCircular");
    decoded.mirrorHorizontally = json::required<bool>(in, "mirrorHorizontally");
    s = decoded;
}

void to_json(platform::JSON& out, const RecordingConfig& c) {
    out = platform::JSON::object();
    out["fps"] = c.fps;
    out["captureSystemAudio"] = c.captureSystemAudio;
    out["captureMicrophone"] = c.captureMicrophone;
    out["resolutionScale"] = glimra::coding::finite(c.resolutionScale, "resolutionScale");
    out["showsCursor"] = c.showsCursor;
    out["countdownSeconds"] = c.countdownSeconds;
    out["recordClickRipples"] = c.recordClickRipples;
    out["recordKeystrokes"] = c.recordKeystrokes;
    // This runs the to_json for WebcamPiPStyle above, so a size fraction that is not finite makes
    // the whole config fail to encode.
    out["webcamPiP"] = c.webcamPiP;
    out["useHEVC"] = c.useHEVC;
}

// A key added here with json::required makes a config saved without it fail to decode.
// glimra::coding::readIfPresent keeps the field's default instead when the key is missing or null.
void from_json(const platform::JSON& in, RecordingConfig& c) {
    glimra::coding::requireObject(in, "recording config");
    RecordingConfig decoded;
    decoded.fps = json::required<std::int64_t>(in, "fps");
    decoded.captureSystemAudio = json::required<bool>(in, "captureSystemAudio");
    decoded.captureMicrophone = json::required<bool>(in, "captureMicrophone");
    decoded.resolutionScale = json::required<double>(in, "resolutionScale");
    decoded.showsCursor = json::required<bool>(in, "showsCursor");
    decoded.countdownSeconds = json::required<std::int64_t>(in, "countdownSeconds");
    decoded.recordClickRipples = json::required<bool>(in, "recordClickRipples");
    decoded.recordKeystrokes = json::required<bool>(in, "recordKeystrokes");
    // The nested object must be complete too: one key missing from it throws and rejects the whole
    // config.
    decoded.webcamPiP = json::required<WebcamPiPStyle>(in, "webcamPiP");
    decoded.useHEVC = json::required<bool>(in, "useHEVC");
    c = decoded;
}
