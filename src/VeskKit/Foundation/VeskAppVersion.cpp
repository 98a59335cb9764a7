#include "VeskKit/Foundation/VeskAppVersion.hpp"

#include <utility>

#include "Platform/Text.hpp"

namespace {

std::string infoValue(const platform::Bundle& bundle, const std::string& key, std::string fallback) {
    if (const auto value = bundle.infoString(key)) {
        std::string trimmed = platform::text::trimmed(*value);
        if (!trimmed.empty()) return trimmed;
    }
    return fallback;
}

} // namespace

std::string VeskAppVersion::tag() const { return "v" + shortVersion; }

std::string VeskAppVersion::detailedDisplay() const { return "v" + shortVersion + " (" + buildNumber + ")"; }

std::optional<VeskSemVer> VeskAppVersion::semVer() const { return VeskSemVer::parsing(shortVersion); }

VeskAppVersion VeskAppVersion::current(const platform::Bundle& bundle, std::string fallbackVersion,
                                       std::string fallbackBuild) {
    return VeskAppVersion{infoValue(bundle, "CFBundleShortVersionString", std::move(fallbackVersion)),
                          infoValue(bundle, "CFBundleVersion", std::move(fallbackBuild))};
}
