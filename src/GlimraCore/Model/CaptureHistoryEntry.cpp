/*
 * Creates history entries, tests file names and converts entries to and from JSON. Decoding reads
 * every value into a local first and then builds a whole entry through the constructor, so a throw
 * on any key leaves the target unchanged. The file name test is a separate call that neither of
 * them makes.
 */
#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

#include <utility>

#include "GlimraCore/Model/ModelCoding.hpp"

namespace json = platform::json;
using platform::JSON;

CaptureHistoryEntry::CaptureHistoryEntry(QUuid id, Date createdAt, std::string title, CaptureMediaKind kind,
                                         std::string fileName, std::int64_t width, std::int64_t height,
                                         std::optional<double> durationSeconds, std::int64_t fileSizeBytes)
    : id_(id), createdAt_(createdAt), title_(std::move(title)), kind_(kind), fileName_(std::move(fileName)),
      width_(width), height_(height), durationSeconds_(durationSeconds), fileSizeBytes_(fileSizeBytes) {}

bool CaptureHistoryEntry::isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The view is searched over its full length, so a NUL in the middle is found; C file functions
    // would end the name there. "a/b.png" fails, while "a..b.png" passes.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void to_json(JSON& out, const CaptureHistoryEntry& e) {
    using namespace glimra::coding;
    out = JSON::object();
    out["id"] = uuidToJSON(e.id());
    out["createdAt"] = dateToJSON(e.createdAt());
    out["title"] = e.title();
    out["kind"] = e.kind();
    out["fileName"] = e.fileName();
    out["width"] = e.width();
    out["height"] = e.height();
    // Tests presence, not value: a duration of 0 is still written.
    if (e.durationSeconds()) out["durationSeconds"] = finite(*e.durationSeconds(), "durationSeconds");
    out["fileSizeBytes"] = e.fileSizeBytes();
}

void from_json(const JSON& in, CaptureHistoryEntry& e) {
    using namespace glimra::coding;
    requireObject(in, "history entry");
    const QUuid id = requiredUUID(in, "id");
    const auto createdAt = dateFromJSON(json::require(in, "createdAt"), "createdAt");
    // Not const, unlike the numbers, because it is moved from below; a const string would be
    // copied instead.
    auto title = json::required<std::string>(in, "title");
    const auto kind = json::required<CaptureMediaKind>(in, "kind");
    auto fileName = json::required<std::string>(in, "fileName");
    const auto width = json::required<std::int64_t>(in, "width");
    const auto height = json::required<std::int64_t>(in, "height");
    const auto duration = json::optional<double>(in, "durationSeconds");
    const auto size = json::required<std::int64_t>(in, "fileSizeBytes");
    // Only the title has a setter, so the entry is replaced as a whole.
    e = CaptureHistoryEntry(id, createdAt, std::move(title), kind, std::move(fileName), width, height, duration, size);
}
