/*
 * Builds beautify styles and converts them to and from JSON, keeping the three sizes at 0 or above
 * on both ways in. The constructor and the decoder share one helper for that limit, while
 * assigning to the public fields bypasses it.
 */
#include "GlimraCore/Model/BeautifyStyle.hpp"

#include <utility>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace {
// The single place for the lower limit: -5 becomes 0 and 12 stays 12.
double nonNegative(double value) { return glimra::range::atLeast(value, 0); }
} // namespace

BeautifyStyle::BeautifyStyle(bool enabled, double padding, double cornerRadius, double shadowRadius,
                             BeautifyGradientPreset gradientPreset, BeautifyAspectRatio aspectRatio,
                             bool showWindowBorder, bool showWindowChrome, std::string windowChromeTitle,
                             std::string watermarkText)
    : enabled(enabled), padding(nonNegative(padding)), cornerRadius(nonNegative(cornerRadius)),
      shadowRadius(nonNegative(shadowRadius)), gradientPreset(gradientPreset), aspectRatio(aspectRatio),
      showWindowBorder(showWindowBorder), showWindowChrome(showWindowChrome),
      windowChromeTitle(std::move(windowChromeTitle)), watermarkText(std::move(watermarkText)) {}

// The object is built on the first call, once even if threads race for it, and every caller shares
// it. Copy it to get a style that can be changed.
const BeautifyStyle& BeautifyStyle::none() {
    // A default-constructed style would not do here, since it is enabled with padding 64.
    static const BeautifyStyle style(false, 0, 0, 0, BeautifyGradientPreset::deepCrimson,
                                     BeautifyAspectRatio::automatic, false, false, {}, {});
    return style;
}

void to_json(platform::JSON& out, const BeautifyStyle& s) {
    using glimra::coding::finite;
    out = platform::JSON::object();
    out["enabled"] = s.enabled;
    // JSON has no notation for NaN or infinity, and a public field can hold either.
    out["padding"] = finite(s.padding, "padding");
    out["cornerRadius"] = finite(s.cornerRadius, "cornerRadius");
    out["shadowRadius"] = finite(s.shadowRadius, "shadowRadius");
    out["gradientPreset"] = s.gradientPreset;
    out["aspectRatio"] = s.aspectRatio;
    out["showWindowBorder"] = s.showWindowBorder;
    out["showWindowChrome"] = s.showWindowChrome;
    out["windowChromeTitle"] = s.windowChromeTitle;
    out["watermarkText"] = s.watermarkText;
}

void from_json(const platform::JSON& in, BeautifyStyle& s) {
    using glimra::coding::readIfPresent;
    glimra::coding::requireObject(in, "beautify style");
    // Starts from the member defaults, so a missing "padding" leaves 64.
    BeautifyStyle decoded;
    readIfPresent(in, "enabled", decoded.enabled);
    readIfPresent(in, "padding", decoded.padding);
    readIfPresent(in, "cornerRadius", decoded.cornerRadius);
    readIfPresent(in, "shadowRadius", decoded.shadowRadius);
    readIfPresent(in, "gradientPreset", decoded.gradientPreset);
    readIfPresent(in, "aspectRatio", decoded.aspectRatio);
    readIfPresent(in, "showWindowBorder", decoded.showWindowBorder);
    readIfPresent(in, "showWindowChrome", decoded.showWindowChrome);
    readIfPresent(in, "windowChromeTitle", decoded.windowChromeTitle);
    readIfPresent(in, "watermarkText", decoded.watermarkText);
    // The reads above assign fields directly, without the constructor, so the limit is applied
    // here: a stored -8 ends as 0.
    decoded.padding = nonNegative(decoded.padding);
    decoded.cornerRadius = nonNegative(decoded.cornerRadius);
    decoded.shadowRadius = nonNegative(decoded.shadowRadius);
    // Assigned last, so an exception from any read leaves the target as it was.
    s = std::move(decoded);
}
