#pragma once
// The short version and build number of an application bundle, with the
// display forms the log, badges, menus and the command-line tool show.

#include <optional>
#include <string>

#include "Platform/Bundle.hpp"
#include "VeskKit/Foundation/VeskSemVer.hpp"

struct VeskAppVersion {
    std::string shortVersion;
    std::string buildNumber;

    std::string tag() const;             // "v1.1.8"
    std::string detailedDisplay() const; // "v1.1.8 (110)"
    std::optional<VeskSemVer> semVer() const;

    // Reads CFBundleShortVersionString and CFBundleVersion, trimmed; a missing
    // or blank value gives the fallback unchanged. Never fails.
    static VeskAppVersion current(const platform::Bundle& bundle, std::string fallbackVersion,
                                  std::string fallbackBuild);

    bool operator==(const VeskAppVersion&) const = default;
};
