#pragma once
// The application's settings record: sixteen user settings and the five
// values of the last captured region. A default-constructed record holds the
// defaults; the full constructor clamps three ranges, while field assignment
// and JSON decoding store values as given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GlimraCore/Model/CaptureSettings.hpp"
#include "GlimraCore/Model/Geometry.hpp"
#include "Platform/JSON.hpp"

struct CapturedRegion {
    GlimraRect rect;
    std::uint32_t displayID = 0;

    bool operator==(const CapturedRegion&) const = default;
};

struct GlimraPreferences {
    AppLaunchBehavior launchBehavior = AppLaunchBehavior::lastUsedCaptureTool;
    QuickCaptureTool lastUsedCaptureTool = QuickCaptureTool::captureArea;
    CaptureOutputAction captureOutputAction = CaptureOutputAction::copyToClipboard;
    // A leading "~" is allowed; absent or empty means the download folder.
    std::optional<std::string> downloadDirectoryPath;
    // Follows captureOutputAction when decoded; kept for older files.
    bool autoCopyScreenshots = true;
    bool autoCopyAfterEdit = true;
    bool autoCopyRecordings = true;
    PostCaptureBehavior postCaptureBehavior = PostCaptureBehavior::quickOverlayAndCopy;
    ClipboardImageMode clipboardImageMode = ClipboardImageMode::nativeRetinaPNG;
    QuickHUDCorner quickHUDCorner = QuickHUDCorner::bottomRight;
    double quickOverlayAutoDismissSeconds = 12;
    bool playCaptureSound = true;
    bool includeCursorInScreenshots = false;
    std::int64_t defaultDelaySeconds = 3;
    // Raw value of an image output format ("png", "jpeg", ...); not checked here.
    std::string defaultExportFormat = "png";
    double defaultExportQuality = 0.92;
    std::optional<double> lastCapturedRegionX;
    std::optional<double> lastCapturedRegionY;
    std::optional<double> lastCapturedRegionW;
    std::optional<double> lastCapturedRegionH;
    std::optional<std::uint32_t> lastCapturedDisplayID;

    GlimraPreferences() = default;
    // Keeps the auto-dismiss time within 0...30 s, the delay within 1...15 s and
    // the export quality within 0.3...1 (a NaN takes the lower end).
    GlimraPreferences(AppLaunchBehavior launchBehavior, QuickCaptureTool lastUsedCaptureTool,
                      CaptureOutputAction captureOutputAction, std::optional<std::string> downloadDirectoryPath,
                      bool autoCopyScreenshots, bool autoCopyAfterEdit, bool autoCopyRecordings,
                      PostCaptureBehavior postCaptureBehavior, ClipboardImageMode clipboardImageMode,
                      QuickHUDCorner quickHUDCorner, double quickOverlayAutoDismissSeconds, bool playCaptureSound,
                      bool includeCursorInScreenshots, std::int64_t defaultDelaySeconds,
                      std::string defaultExportFormat, double defaultExportQuality,
                      std::optional<double> lastCapturedRegionX, std::optional<double> lastCapturedRegionY,
                      std::optional<double> lastCapturedRegionW, std::optional<double> lastCapturedRegionH,
                      std::optional<std::uint32_t> lastCapturedDisplayID);

    static GlimraPreferences defaults() { return {}; }

    // Present only when all five region fields are and the size is at least 4 × 4.
    std::optional<CapturedRegion> lastCapturedRegion() const;
    // Stores the rectangle as given, without normalising negative sizes.
    void setLastCapturedRegion(const GlimraRect& rect, std::uint32_t displayID);

    bool operator==(const GlimraPreferences&) const = default;
};

// Absent optional fields are left out. Throws platform::JSONError for a
// non-finite number.
void to_json(platform::JSON& json, const GlimraPreferences& preferences);
// Missing keys and nulls take the defaults; a wrong type or an unknown
// enumeration value throws platform::JSONError. Nothing is clamped.
void from_json(const platform::JSON& json, GlimraPreferences& preferences);

// A file read one key at a time: a value that does not decode (a wrong type,
// an enumeration value of a later version) leaves only its own field at the
// default, as a missing key would.
struct TolerantPreferencesRead {
    GlimraPreferences preferences;
    std::vector<std::string> undecodedKeys; // known keys whose values were not taken
    std::vector<std::string> unknownKeys;   // keys the record does not have
};
// Throws platform::JSONError only when `json` is not an object.
TolerantPreferencesRead readPreferencesTolerantly(const platform::JSON& json);
