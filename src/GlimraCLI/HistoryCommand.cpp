// history: the newest entries of the capture history.

#include <algorithm>
#include <chrono>
#include <limits>
#include <string_view>

#include <QUuid>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "Platform/JSON.hpp"
#include "Platform/Numbers.hpp"

using namespace glimra::cli;

namespace {

constexpr std::int64_t kDefaultHistoryLimit = 15;
constexpr std::string_view kHistoryUsage = "Usage: glimra-cli history [--limit N] [--json]";

// The value after "--limit": a whole number with an optional sign, below 1
// counting as 1; one too large to hold lists everything.
std::int64_t limitIn(const Arguments& args) {
    return std::max<std::int64_t>(wholeNumberAfter("--limit", args, kHistoryUsage).value_or(kDefaultHistoryLimit), 1);
}

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "\u00D7" + std::to_string(height);
}

// A history rebuilt from its files reads recordings through the media
// module, loaded only then.
std::optional<RecordingFileInfo> probeRecordingInMediaModule(const std::filesystem::path& file) {
    using Probe = bool (*)(const char*, RecordingFileInfo*);
    try {
        const auto probe = reinterpret_cast<Probe>(CLIModule::symbol("media", kCLIRecordingProbeName));
        RecordingFileInfo info;
        if (probe(file.c_str(), &info)) return info;
    } catch (const CLIFailure&) {
        // Without the media module recordings are listed with no size.
    }
    return std::nullopt;
}

} // namespace

void GlimraCLI::runHistory(const Arguments& args, bool jsonOutput) {
    // Refused before the store is read, which may rebuild the index.
    refuseUnexpectedArguments(args, {"--json"}, {"--limit"}, kHistoryUsage);
    const std::int64_t limit = limitIn(args);
    CaptureHistoryStore& store = CaptureHistoryStore::shared();
    store.setRecordingProber(probeRecordingInMediaModule);
    std::vector<CaptureHistoryEntry> entries = store.loadEntries();
    if (static_cast<std::int64_t>(entries.size()) > limit) entries.resize(static_cast<std::size_t>(limit));

    platform::JSON listed = platform::JSON::array();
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
