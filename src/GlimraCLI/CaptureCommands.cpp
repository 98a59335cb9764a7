// The commands about captures as such: capture, copy and history.

#include <algorithm>
#include <chrono>
#include <set>

#include <QUuid>

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "Platform/Json.hpp"
#include "Platform/Text.hpp"

using namespace glimracli;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kDefaultHistoryLimit = 15;
constexpr double kClipboardBackingScale = 2.0;
const std::set<std::string> kMediaExtensions{"mp4", "mov", "gif", "m4v", "webm", "mkv"};

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "\u00D7" + std::to_string(height);
}

ClipboardImageMode clipboardMode(const GlimraCLI::Arguments& args) {
    return hasFlag("--compact", args) ? ClipboardImageMode::chatCompact1x : ClipboardImageMode::nativeRetinaPNG;
}

} // namespace

void GlimraCLI::runCapture(const Arguments& args, bool jsonOutput) {
    // "--out" written last is refused rather than taken as "no file".
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    const bool copies = hasFlag("--clipboard", args) || !output;
    if (output) checkOutputPath(resolvePath(*output));

    QImage image = ScreenCaptureService::shared().captureDisplay(std::nullopt, false, true);
    if (hasFlag("--beautify", args)) image = applyBeautify(image, toolBeautifyStyle());

    std::string summary = "Captured " + sizeText(image.width(), image.height());
    if (copies) {
        const ClipboardCopyResult result = SmartClipboardService::shared().copyImage(
            image, clipboardMode(args), std::nullopt, kClipboardBackingScale, commandClipboard());
        keepClipboardAfterExit();
        summary += " \u2014 " + result.summary(VeskLanguage::en);
    }
    if (output) savePNG(image, resolvePath(*output));

    if (jsonOutput)
        printJSON({{"copiedToClipboard", copies},
                   {"height", image.height()},
                   {"ok", true},
                   {"outputPath", output.value_or("")},
                   {"summary", summary},
                   {"width", image.width()}});
    else
        printLine(summary);
}

void GlimraCLI::runCopy(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {});
    if (!input) throw CLIFailure("Usage: glimra-cli copy <file-path> [--beautify] [--compact] [--json]");
    const fs::path file = resolvePath(*input);
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    extension = platform::text::toLower(extension);
    auto& pasteboard = commandClipboard();

    if (kMediaExtensions.count(extension)) {
        checkMediaFile(file, extension == "gif");
        SmartClipboardService::shared().copyMediaFile(file, pasteboard);
        keepClipboardAfterExit();
        const std::string summary =
            "Copied media file '" + file.filename().string() + "' \u2014 ready for Ctrl+V";
        if (jsonOutput)
            printJSON({{"ok", true}, {"path", file.string()}, {"summary", summary}});
        else
            printLine(summary);
        return;
    }

    QImage image = loadImage(file);
    if (hasFlag("--beautify", args)) image = applyBeautify(image, toolBeautifyStyle());
    const ClipboardCopyResult result = SmartClipboardService::shared().copyImage(
        image, clipboardMode(args), std::nullopt, kClipboardBackingScale, pasteboard);
    keepClipboardAfterExit();
    const std::string summary = result.summary(VeskLanguage::en);
    if (jsonOutput)
        printJSON({{"height", image.height()}, {"ok", true}, {"summary", summary}, {"width", image.width()}});
    else
        printLine(summary);
}

void GlimraCLI::runHistory(const Arguments& args, bool jsonOutput) {
    const std::int64_t limit = std::max<std::int64_t>(integerAfter("--limit", args).value_or(kDefaultHistoryLimit), 1);
    CaptureHistoryStore& store = CaptureHistoryStore::shared();
    std::vector<CaptureHistoryEntry> entries = store.loadEntries();
    if (static_cast<std::int64_t>(entries.size()) > limit) entries.resize(static_cast<std::size_t>(limit));

    platform::Json listed = platform::Json::array();
    for (const CaptureHistoryEntry& entry : entries) {
        const std::string path = (store.baseDirectory() / entry.fileName()).string();
        const std::string kind = entry.kind() == CaptureMediaKind::video ? "video" : "image";
        if (!jsonOutput) {
            // Titles come from a file other programs write: escaped on a terminal.
            printLine(forTerminal("[" + kind + "] " + entry.title() + " (" + sizeText(entry.width(), entry.height()) +
                                  ")  " + path));
            continue;
        }
        const auto created = std::chrono::floor<std::chrono::seconds>(entry.createdAt().time_since_epoch());
        listed.push_back({
            {"createdAt", platform::json::formatDate(created.count())},
            {"fileSizeBytes", entry.fileSizeBytes()},
            {"height", entry.height()},
            {"id", entry.id().toString(QUuid::WithoutBraces).toUpper().toStdString()},
            {"kind", kind},
            {"path", path},
            {"title", entry.title()},
            {"width", entry.width()},
        });
    }
    if (jsonOutput) {
        const auto count = static_cast<std::int64_t>(entries.size());
        printJSON({{"count", count},
                   {"entries", listed},
                   {"ok", true},
                   {"summary", std::to_string(count) + " recent capture(s)"}});
    }
}
