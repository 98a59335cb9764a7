// The media commands: video-gif (a video file to an animated GIF) and copy of a
// video or GIF file.

#include <algorithm>
#include <system_error>

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "Platform/JSON.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"

using namespace glimra::cli;
namespace fs = std::filesystem;

namespace {

// The frame rates are 64-bit so that std::clamp sees one type for the parsed number, the default
// and both bounds.
constexpr std::int64_t kDefaultFramesPerSecond = 15;
constexpr std::int64_t kMinFramesPerSecond = 5;
constexpr std::int64_t kMaxFramesPerSecond = 30;
constexpr int kMaxWidthPixels = 800;
// 240 frames last 16 seconds at the default 15 frames per second and 8 seconds at the highest rate
// of 30.
constexpr int kMaxFrames = 240;
constexpr int kLoopForever = 0;
constexpr std::string_view kVideoGIFUsage =
    "Usage: glimra-cli video-gif <input.mp4> [--out <output.gif>] [--fps 15] [--clipboard] [--json]";

} // namespace

void GlimraCLI::runVideoGIF(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {"--out", "--fps"});
    if (!input) throw CLIFailure(std::string(kVideoGIFUsage));
    // The number is clamped while still 64-bit and narrowed afterwards, so a huge value cannot
    // wrap in the cast. No --fps gives 15, --fps 60 becomes 30 and --fps 1 becomes 5.
    const int fps =
        static_cast<int>(std::clamp(wholeNumberAfter("--fps", args, kVideoGIFUsage).value_or(kDefaultFramesPerSecond),
                                    kMinFramesPerSecond, kMaxFramesPerSecond));
    const fs::path source = resolvePath(*input);
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    // replace_extension changes the temporary copy, not source: clip.mp4 gives clip.gif in the
    // same folder.
    const fs::path destination = output ? resolvePath(*output) : fs::path(source).replace_extension("gif");
    // A ".gif" source without --out would otherwise be replaced by its own export.
    refuseOverwritingInput(source, destination);
    // This check and the one above come before the export, the step that is handed the
    // destination.
    checkOutputPath(destination);

    const GIFExportOptions options(fps, kMaxWidthPixels, kLoopForever, kMaxFrames, 0, std::nullopt, 1.0, false,
                                   AnnotationColor::crimson, false);
    // Only the beautify style is named, as none; the other parts are left empty, so the command
    // adds no edits of its own.
    const AutoZoomEdit edit{{}, BeautifyStyle::none(), {}, {}};
    // From here on the returned path is used for the clipboard, the size and the report, not the
    // requested destination.
    const fs::path written = AutoZoomVideoCompositor::shared().exportAnimatedGIF(source, destination, edit, options);

    const bool copy = hasFlag("--clipboard", args);
    // The copy has to wait for the export because it hands over the finished file, and the
    // clipboard is kept only once it has that content.
    if (copy) {
        SmartClipboardService::shared().copyMediaFile(written, commandClipboard());
        keepClipboardAfterExit();
    }
    std::error_code error;
    const auto size = fs::file_size(written, error);
    // With an error code, file_size does not throw. The GIF exists by now, so a failed size lookup
    // reports 0 bytes instead of failing the command.
    const std::int64_t bytes = error ? 0 : static_cast<std::int64_t>(size);
    const std::string summary = "Exported GIF (" + VeskByteFormatter::format(bytes) + ") -> " + written.string();
    if (jsonOutput)
        printJSON({{"bytes", bytes},
                   {"copiedToClipboard", copy},
                   {"ok", true},
                   {"outputPath", written.string()},
                   {"summary", summary}});
    else
        printLine(summary);
}

void GlimraCLI::runCopyMedia(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {});
    if (!input) throw CLIFailure(kCopyUsage);
    const fs::path file = resolvePath(*input);
    // The extension is compared in lower case, so CLIP.GIF counts as a GIF too. The check precedes
    // the copy so that a file it rejects does not reach the clipboard.
    checkMediaFile(file, platform::text::toLower(file.extension().string()) == ".gif");
    SmartClipboardService::shared().copyMediaFile(file, commandClipboard());
    keepClipboardAfterExit();
    const std::string summary = "Copied media file '" + file.filename().string() + "' \u2014 ready for Ctrl+V";
    if (jsonOutput)
        printJSON({{"ok", true}, {"path", file.string()}, {"summary", summary}});
    else
        printLine(summary);
}
