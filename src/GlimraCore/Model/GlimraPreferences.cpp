#include "GlimraCore/Model/GlimraPreferences.hpp"

#include <limits>
#include <utility>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace {
constexpr double kMaxAutoDismissSeconds = 30;
constexpr std::int64_t kMinDelaySeconds = 1;
constexpr std::int64_t kMaxDelaySeconds = 15;
constexpr double kMinExportQuality = 0.3;
constexpr double kMaxExportQuality = 1.0;
constexpr double kMinRegionSidePoints = 4;

namespace json = platform::json;
using platform::JSON;

std::optional<std::uint32_t> readDisplayID(const JSON& object, std::string_view key) {
    const auto value = json::optional<std::int64_t>(object, key);
    if (!value) return std::nullopt;
    if (*value < 0 || *value > std::numeric_limits<std::uint32_t>::max())
        throw platform::JSONError(std::string(key) + ": out of range for a display identifier");
    return static_cast<std::uint32_t>(*value);
}

void writeOptional(JSON& out, const char* key, const std::optional<double>& value) {
    if (value) out[key] = glimra::coding::finite(*value, key);
}
} // namespace

GlimraPreferences::GlimraPreferences(
    AppLaunchBehavior launchBehavior, QuickCaptureTool lastUsedCaptureTool,
    CaptureOutputAction captureOutputAction, std::optional<std::string> downloadDirectoryPath,
    bool autoCopyScreenshots, bool autoCopyAfterEdit, bool autoCopyRecordings,
    PostCaptureBehavior postCaptureBehavior, ClipboardImageMode clipboardImageMode,
    QuickHUDCorner quickHUDCorner, double quickOverlayAutoDismissSeconds, bool playCaptureSound,
    bool includeCursorInScreenshots, std::int64_t defaultDelaySeconds, std::string defaultExportFormat,
    double defaultExportQuality, std::optional<double> lastCapturedRegionX,
    std::optional<double> lastCapturedRegionY, std::optional<double> lastCapturedRegionW,
    std::optional<double> lastCapturedRegionH, std::optional<std::uint32_t> lastCapturedDisplayID)
    : launchBehavior(launchBehavior),
      lastUsedCaptureTool(lastUsedCaptureTool),
      captureOutputAction(captureOutputAction),
      downloadDirectoryPath(std::move(downloadDirectoryPath)),
      autoCopyScreenshots(autoCopyScreenshots),
      autoCopyAfterEdit(autoCopyAfterEdit),
      autoCopyRecordings(autoCopyRecordings),
      postCaptureBehavior(postCaptureBehavior),
      clipboardImageMode(clipboardImageMode),
      quickHUDCorner(quickHUDCorner),
      quickOverlayAutoDismissSeconds(glimra::range::within(quickOverlayAutoDismissSeconds, 0.0, kMaxAutoDismissSeconds)),
      playCaptureSound(playCaptureSound),
      includeCursorInScreenshots(includeCursorInScreenshots),
      defaultDelaySeconds(glimra::range::within(defaultDelaySeconds, kMinDelaySeconds, kMaxDelaySeconds)),
      defaultExportFormat(std::move(defaultExportFormat)),
      defaultExportQuality(glimra::range::within(defaultExportQuality, kMinExportQuality, kMaxExportQuality)),
      lastCapturedRegionX(lastCapturedRegionX),
      lastCapturedRegionY(lastCapturedRegionY),
      lastCapturedRegionW(lastCapturedRegionW),
      lastCapturedRegionH(lastCapturedRegionH),
      lastCapturedDisplayID(lastCapturedDisplayID) {}

std::optional<CapturedRegion> GlimraPreferences::lastCapturedRegion() const {
    if (!lastCapturedRegionX || !lastCapturedRegionY || !lastCapturedRegionW || !lastCapturedRegionH
        || !lastCapturedDisplayID)
        return std::nullopt;
    if (!(*lastCapturedRegionW >= kMinRegionSidePoints && *lastCapturedRegionH >= kMinRegionSidePoints))
        return std::nullopt;
    return CapturedRegion{{*lastCapturedRegionX, *lastCapturedRegionY, *lastCapturedRegionW, *lastCapturedRegionH},
                          *lastCapturedDisplayID};
}

void GlimraPreferences::setLastCapturedRegion(const GlimraRect& rect, std::uint32_t displayID) {
    lastCapturedRegionX = rect.x;
    lastCapturedRegionY = rect.y;
    lastCapturedRegionW = rect.width;
    lastCapturedRegionH = rect.height;
    lastCapturedDisplayID = displayID;
}

void to_json(platform::JSON& out, const GlimraPreferences& p) {
    using glimra::coding::finite;
    out = JSON::object();
    out["launchBehavior"] = p.launchBehavior;
    out["lastUsedCaptureTool"] = p.lastUsedCaptureTool;
    out["captureOutputAction"] = p.captureOutputAction;
    if (p.downloadDirectoryPath) out["downloadDirectoryPath"] = *p.downloadDirectoryPath;
    out["autoCopyScreenshots"] = p.autoCopyScreenshots;
    out["autoCopyAfterEdit"] = p.autoCopyAfterEdit;
    out["autoCopyRecordings"] = p.autoCopyRecordings;
    out["postCaptureBehavior"] = p.postCaptureBehavior;
    out["clipboardImageMode"] = p.clipboardImageMode;
    out["quickHUDCorner"] = p.quickHUDCorner;
    out["quickOverlayAutoDismissSeconds"] = finite(p.quickOverlayAutoDismissSeconds, "quickOverlayAutoDismissSeconds");
    out["playCaptureSound"] = p.playCaptureSound;
    out["includeCursorInScreenshots"] = p.includeCursorInScreenshots;
    out["defaultDelaySeconds"] = p.defaultDelaySeconds;
    out["defaultExportFormat"] = p.defaultExportFormat;
    out["defaultExportQuality"] = finite(p.defaultExportQuality, "defaultExportQuality");
    writeOptional(out, "lastCapturedRegionX", p.lastCapturedRegionX);
    writeOptional(out, "lastCapturedRegionY", p.lastCapturedRegionY);
    writeOptional(out, "lastCapturedRegionW", p.lastCapturedRegionW);
    writeOptional(out, "lastCapturedRegionH", p.lastCapturedRegionH);
    if (p.lastCapturedDisplayID) out["lastCapturedDisplayID"] = *p.lastCapturedDisplayID;
}

void from_json(const platform::JSON& in, GlimraPreferences& p) {
    using glimra::coding::readIfPresent;
    glimra::coding::requireObject(in, "preferences");
    GlimraPreferences result;
    // Read in a fixed order so the first failing key is the one reported.
    readIfPresent(in, "launchBehavior", result.launchBehavior);
    readIfPresent(in, "lastUsedCaptureTool", result.lastUsedCaptureTool);
    const auto storedAutoCopy = json::optional<bool>(in, "autoCopyScreenshots");
    const auto storedAction = json::optional<CaptureOutputAction>(in, "captureOutputAction");
    // Files from before the output action existed only know the copy switch.
    if (storedAction) result.captureOutputAction = *storedAction;
    else if (storedAutoCopy == false) result.captureOutputAction = CaptureOutputAction::downloadToFolder;
    else result.captureOutputAction = CaptureOutputAction::copyToClipboard;
    result.autoCopyScreenshots = glimra::copiesToClipboard(result.captureOutputAction);
    readIfPresent(in, "downloadDirectoryPath", result.downloadDirectoryPath);
    readIfPresent(in, "autoCopyAfterEdit", result.autoCopyAfterEdit);
    readIfPresent(in, "autoCopyRecordings", result.autoCopyRecordings);
    readIfPresent(in, "postCaptureBehavior", result.postCaptureBehavior);
    readIfPresent(in, "clipboardImageMode", result.clipboardImageMode);
    readIfPresent(in, "quickHUDCorner", result.quickHUDCorner);
    readIfPresent(in, "quickOverlayAutoDismissSeconds", result.quickOverlayAutoDismissSeconds);
    readIfPresent(in, "playCaptureSound", result.playCaptureSound);
    readIfPresent(in, "includeCursorInScreenshots", result.includeCursorInScreenshots);
    readIfPresent(in, "defaultDelaySeconds", result.defaultDelaySeconds);
    readIfPresent(in, "defaultExportFormat", result.defaultExportFormat);
    readIfPresent(in, "defaultExportQuality", result.defaultExportQuality);
    readIfPresent(in, "lastCapturedRegionX", result.lastCapturedRegionX);
    readIfPresent(in, "lastCapturedRegionY", result.lastCapturedRegionY);
    readIfPresent(in, "lastCapturedRegionW", result.lastCapturedRegionW);
    readIfPresent(in, "lastCapturedRegionH", result.lastCapturedRegionH);
    result.lastCapturedDisplayID = readDisplayID(in, "lastCapturedDisplayID");
    p = std::move(result);
}
