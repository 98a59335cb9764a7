/*
 * Builds the settings record, converts it to and from JSON and answers whether its last captured
 * region is usable. Strict and tolerant reading share one decoder, which either throws at the
 * first bad value or collects the failing keys and goes on. Range limits apply only in the full
 * constructor, so a decoded record can hold values outside them. The key names appear in the
 * writer, the decoder and the list of known keys, and the three have to stay in step.
 */
#include "GlimraCore/Model/GlimraPreferences.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace {
// The limits down to kMaxExportQuality are applied by the full constructor alone;
// kMinRegionSidePoints is checked when the region is read back.
constexpr double kMaxAutoDismissSeconds = 30;
constexpr std::int64_t kMinDelaySeconds = 1;
constexpr std::int64_t kMaxDelaySeconds = 15;
constexpr double kMinExportQuality = 0.3;
constexpr double kMaxExportQuality = 1.0;
constexpr double kMinRegionSidePoints = 4;

namespace json = platform::json;
using platform::JSON;

// Reads the number as a signed 64-bit value first, so that one outside 32 bits is rejected instead
// of wrapped: a plain cast would turn -1 into 4294967295. 4294967295 itself is accepted,
// 4294967296 throws.
std::optional<std::uint32_t> readDisplayID(const JSON& object, std::string_view key) {
    const auto value = json::optional<std::int64_t>(object, key);
    if (!value) return std::nullopt;
    if (*value < 0 || *value > std::numeric_limits<std::uint32_t>::max())
        throw platform::JSONError(std::string(key) + ": out of range for a display identifier");
    return static_cast<std::uint32_t>(*value);
}

// An empty value writes no key at all, not a null, so a later read finds the key missing and
// leaves the field empty.
void writeOptional(JSON& out, const char* key, const std::optional<double>& value) {
    if (value) out[key] = glimra::coding::finite(*value, key);
}
} // namespace

// Out-of-range numbers are moved to the nearest limit: 45 s of auto-dismiss becomes 30, a delay of
// 0 becomes 1, a quality of 0.1 becomes 0.3. The parameters carry the field names, so inside the
// parentheses each name means the argument. autoCopyScreenshots is taken as passed and not matched
// to captureOutputAction, as decode does.
GlimraPreferences::GlimraPreferences(
    AppLaunchBehavior launchBehavior, QuickCaptureTool lastUsedCaptureTool, CaptureOutputAction captureOutputAction,
    std::optional<std::string> downloadDirectoryPath, bool autoCopyScreenshots, bool autoCopyAfterEdit,
    bool autoCopyRecordings, PostCaptureBehavior postCaptureBehavior, ClipboardImageMode clipboardImageMode,
    QuickHUDCorner quickHUDCorner, double quickOverlayAutoDismissSeconds, bool playCaptureSound,
    bool includeCursorInScreenshots, std::int64_t defaultDelaySeconds, std::string defaultExportFormat,
    double defaultExportQuality, std::optional<double> lastCapturedRegionX, std::optional<double> lastCapturedRegionY,
    std::optional<double> lastCapturedRegionW, std::optional<double> lastCapturedRegionH,
    std::optional<std::uint32_t> lastCapturedDisplayID)
    : launchBehavior(launchBehavior), lastUsedCaptureTool(lastUsedCaptureTool),
      captureOutputAction(captureOutputAction), downloadDirectoryPath(std::move(downloadDirectoryPath)),
      autoCopyScreenshots(autoCopyScreenshots), autoCopyAfterEdit(autoCopyAfterEdit),
      autoCopyRecordings(autoCopyRecordings), postCaptureBehavior(postCaptureBehavior),
      clipboardImageMode(clipboardImageMode), quickHUDCorner(quickHUDCorner),
      quickOverlayAutoDismissSeconds(
          glimra::range::within(quickOverlayAutoDismissSeconds, 0.0, kMaxAutoDismissSeconds)),
      playCaptureSound(playCaptureSound), includeCursorInScreenshots(includeCursorInScreenshots),
      defaultDelaySeconds(glimra::range::within(defaultDelaySeconds, kMinDelaySeconds, kMaxDelaySeconds)),
      defaultExportFormat(std::move(defaultExportFormat)),
      defaultExportQuality(glimra::range::within(defaultExportQuality, kMinExportQuality, kMaxExportQuality)),
      lastCapturedRegionX(lastCapturedRegionX), lastCapturedRegionY(lastCapturedRegionY),
      lastCapturedRegionW(lastCapturedRegionW), lastCapturedRegionH(lastCapturedRegionH),
      lastCapturedDisplayID(lastCapturedDisplayID) {}

std::optional<CapturedRegion> GlimraPreferences::lastCapturedRegion() const {
    if (!lastCapturedRegionX || !lastCapturedRegionY || !lastCapturedRegionW || !lastCapturedRegionH ||
        !lastCapturedDisplayID)
        return std::nullopt;
    // Written as a negated "at least" so that a NaN side, for which every comparison is false,
    // also gives no region. A negative side gives none either: a width of -50 fails although it
    // spans 50 points.
    if (!(*lastCapturedRegionW >= kMinRegionSidePoints && *lastCapturedRegionH >= kMinRegionSidePoints))
        return std::nullopt;
    return CapturedRegion{{*lastCapturedRegionX, *lastCapturedRegionY, *lastCapturedRegionW, *lastCapturedRegionH},
                          *lastCapturedDisplayID};
}

// Sets all five fields together, since lastCapturedRegion gives nothing when one is absent. The
// size is not checked here, only on reading.
void GlimraPreferences::setLastCapturedRegion(const GlimraRect& rect, std::uint32_t displayID) {
    lastCapturedRegionX = rect.x;
    lastCapturedRegionY = rect.y;
    lastCapturedRegionW = rect.width;
    lastCapturedRegionH = rect.height;
    lastCapturedDisplayID = displayID;
}

// autoCopyScreenshots is written from its own field, but decode derives it from the output action.
// A record in which the two disagree therefore does not come back equal.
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

namespace {

// The names readPreferencesTolerantly treats as known. A new field needs its key here as well as
// in to_json and decode: if it were left out, the key would count as unknown, and the store's save
// would put the old stored value back over the new one.
constexpr std::string_view kKeys[] = {
    "launchBehavior",
    "lastUsedCaptureTool",
    "captureOutputAction",
    "downloadDirectoryPath",
    "autoCopyScreenshots",
    "autoCopyAfterEdit",
    "autoCopyRecordings",
    "postCaptureBehavior",
    "clipboardImageMode",
    "quickHUDCorner",
    "quickOverlayAutoDismissSeconds",
    "playCaptureSound",
    "includeCursorInScreenshots",
    "defaultDelaySeconds",
    "defaultExportFormat",
    "defaultExportQuality",
    "lastCapturedRegionX",
    "lastCapturedRegionY",
    "lastCapturedRegionW",
    "lastCapturedRegionH",
    "lastCapturedDisplayID",
};

// Decodes the record; with `undecoded` a failing key is listed there and its
// field keeps the default, without it the first failure throws.
GlimraPreferences decode(const JSON& in, std::vector<std::string>* undecoded) {
    using glimra::coding::readIfPresent;
    // Stands outside the read helper, so input that is not an object throws in tolerant mode too.
    glimra::coding::requireObject(in, "preferences");
    GlimraPreferences result;
    // Only JSONError counts as an undecodable value; any other exception leaves decode in both
    // modes. The bare throw passes on the original error.
    const auto read = [&](std::string_view key, auto&& decodeField) {
        try {
            decodeField();
        } catch (const platform::JSONError&) {
            if (!undecoded) throw;
            undecoded->emplace_back(key);
        }
    };
    // The key serves twice, for the lookup and for the list of failures, so the two cannot differ.
    const auto field = [&](std::string_view key, auto& target) { read(key, [&] { readIfPresent(in, key, target); }); };
    // Read in a fixed order so the first failing key is the one reported.
    field("launchBehavior", result.launchBehavior);
    field("lastUsedCaptureTool", result.lastUsedCaptureTool);
    // Both values go into locals because the choice below needs to know whether each was stored.
    // An empty optional does not equal false, so only a stored false selects the folder; a missing
    // switch selects the clipboard. In tolerant mode an action that fails to decode counts as
    // absent, and the switch decides then as well.
    std::optional<bool> storedAutoCopy;
    std::optional<CaptureOutputAction> storedAction;
    read("autoCopyScreenshots", [&] { storedAutoCopy = json::optional<bool>(in, "autoCopyScreenshots"); });
    read("captureOutputAction", [&] { storedAction = json::optional<CaptureOutputAction>(in, "captureOutputAction"); });
    // Files from before the output action existed only know the copy switch.
    if (storedAction)
        result.captureOutputAction = *storedAction;
    else if (storedAutoCopy == false)
        result.captureOutputAction = CaptureOutputAction::downloadToFolder;
    else
        result.captureOutputAction = CaptureOutputAction::copyToClipboard;
    // Replaces whatever the switch held in the file, so after decoding it agrees with the action.
    result.autoCopyScreenshots = glimra::copiesToClipboard(result.captureOutputAction);
    field("downloadDirectoryPath", result.downloadDirectoryPath);
    field("autoCopyAfterEdit", result.autoCopyAfterEdit);
    field("autoCopyRecordings", result.autoCopyRecordings);
    field("postCaptureBehavior", result.postCaptureBehavior);
    field("clipboardImageMode", result.clipboardImageMode);
    field("quickHUDCorner", result.quickHUDCorner);
    field("quickOverlayAutoDismissSeconds", result.quickOverlayAutoDismissSeconds);
    field("playCaptureSound", result.playCaptureSound);
    field("includeCursorInScreenshots", result.includeCursorInScreenshots);
    field("defaultDelaySeconds", result.defaultDelaySeconds);
    field("defaultExportFormat", result.defaultExportFormat);
    field("defaultExportQuality", result.defaultExportQuality);
    // The region fields are decoded one by one. In tolerant mode a single bad one stays empty, and
    // lastCapturedRegion then reports no region even though the others were read.
    field("lastCapturedRegionX", result.lastCapturedRegionX);
    field("lastCapturedRegionY", result.lastCapturedRegionY);
    field("lastCapturedRegionW", result.lastCapturedRegionW);
    field("lastCapturedRegionH", result.lastCapturedRegionH);
    // Uses its own reader for the range check; a number that does not fit is handled like a wrong
    // type.
    read("lastCapturedDisplayID", [&] { result.lastCapturedDisplayID = readDisplayID(in, "lastCapturedDisplayID"); });
    return result;
}

} // namespace

// The assignment happens after decode has returned, so p keeps its old contents when decoding
// throws.
void from_json(const platform::JSON& in, GlimraPreferences& p) { p = decode(in, nullptr); }

// Sorts problem keys into two lists: decode fills undecodedKeys with known names, and the loop
// adds each name in the input that kKeys lacks. The store uses both lists to carry those values
// over when it saves.
TolerantPreferencesRead readPreferencesTolerantly(const platform::JSON& in) {
    TolerantPreferencesRead read;
    read.preferences = decode(in, &read.undecodedKeys);
    for (const auto& item : in.items())
        if (std::find(std::begin(kKeys), std::end(kKeys), item.key()) == std::end(kKeys))
            read.unknownKeys.push_back(item.key());
    return read;
}
