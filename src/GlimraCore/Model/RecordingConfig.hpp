#pragma once
// How a screen recording is made: frame rate, audio sources, scale, cursor,
// countdown, click and shortcut logging, the webcam bubble and the codec. The
// constructors clamp; assignment and decoding store values unchanged.

#include <cstdint>
#include <string>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class WebcamPiPPosition { bottomRight, bottomLeft, topRight, topLeft };

namespace glimra {

std::string title(WebcamPiPPosition position, VeskLanguage language);

} // namespace glimra

template <> struct platform::RawValueTable<WebcamPiPPosition> {
    using P = WebcamPiPPosition;
    static constexpr EnumRawValues<P, 4> table{{{
        {P::bottomRight, "bottomRight"},
        {P::bottomLeft, "bottomLeft"},
        {P::topRight, "topRight"},
        {P::topLeft, "topLeft"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(WebcamPiPPosition)

struct WebcamPiPStyle {
    static constexpr double kMinSizeFraction = 0.12;
    static constexpr double kMaxSizeFraction = 0.35;

    bool enabled = false;
    WebcamPiPPosition position = WebcamPiPPosition::bottomRight;
    // The bubble's side as a fraction of the video's shorter side.
    double sizeFraction = kMinSizeFraction;
    bool isCircular = true;
    bool mirrorHorizontally = false;

    WebcamPiPStyle() = default;
    // The size fraction is kept within 0.12...0.35.
    WebcamPiPStyle(bool enabled, WebcamPiPPosition position, double sizeFraction, bool isCircular,
                   bool mirrorHorizontally);

    bool operator==(const WebcamPiPStyle&) const = default;
};

struct RecordingConfig {
    static constexpr std::int64_t kMinFps = 15;
    static constexpr std::int64_t kMaxFps = 60;
    static constexpr double kMinResolutionScale = 0.5;
    static constexpr double kMaxResolutionScale = 2;
    static constexpr std::int64_t kMaxCountdownSeconds = 10;

    std::int64_t fps = 30;
    bool captureSystemAudio = false;
    bool captureMicrophone = false;
    // Output resolution relative to the captured area.
    double resolutionScale = 1;
    bool showsCursor = true;
    // Seconds of countdown before recording; 0 for none.
    std::int64_t countdownSeconds = 0;
    // Log clicks for the ripple overlay and the automatic zoom.
    bool recordClickRipples = false;
    // Log shortcuts for the keystroke overlay.
    bool recordKeystrokes = false;
    WebcamPiPStyle webcamPiP;
    bool useHEVC = false;

    RecordingConfig() = default;
    // fps within 15...60, scale within 0.5...2 (NaN gives 0.5), countdown within
    // 0...10; the webcam style is stored as given.
    RecordingConfig(std::int64_t fps, bool captureSystemAudio, bool captureMicrophone, double resolutionScale,
                    bool showsCursor, std::int64_t countdownSeconds, bool recordClickRipples, bool recordKeystrokes,
                    WebcamPiPStyle webcamPiP, bool useHEVC);

    bool operator==(const RecordingConfig&) const = default;
};

// Every key is required on decoding (no defaults); values are stored as read.
// Throws platform::JSONError.
void to_json(platform::JSON& json, const WebcamPiPStyle& style);
void from_json(const platform::JSON& json, WebcamPiPStyle& style);
void to_json(platform::JSON& json, const RecordingConfig& config);
void from_json(const platform::JSON& json, RecordingConfig& config);
