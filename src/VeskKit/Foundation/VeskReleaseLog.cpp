/*
 * Reads release records from a text with one JSON object per line and picks the text for an
 * interface language. The reader splits the file, decodes each line through the record's
 * from_json, filters by application and reverses the order. Decoding is strict within a record,
 * but the reader drops a record that fails and carries on with the next line. The localized
 * getters share one template, which serves single summaries and lists of details alike.
 */
#include "VeskKit/Foundation/VeskReleaseLog.hpp"

#include <utility>

#include "Platform/AtomicFile.hpp"
#include "Platform/Text.hpp"

namespace {

constexpr std::size_t kShortDateCharacters = 10;

// The language whose text stands in before English, for the two variants that have one.
std::optional<std::string_view> siblingLanguage(std::string_view code) {
    // The fallback runs one way only: a request for pt-BR doesn't look at pt-PT.
    if (code == "pt-PT") return "pt-BR";
    if (code == "zh-Hant") return "zh-Hans";
    return std::nullopt;
}

// An empty string or empty list counts as no translation, so the search moves on to the next
// language. The result points into the map and is valid only while that entry exists.
template <typename Value> const Value* lookupNonEmpty(const std::map<std::string, Value>& map, std::string_view code) {
    const auto it = map.find(std::string(code));
    if (it == map.end() || it->second.empty()) return nullptr;
    return &it->second;
}

// Returns a copy of the first non-empty match. For "zh-Hant" with an empty zh-Hant text and a
// filled zh-Hans one, the zh-Hans text wins even if "en" is present. The base is returned as it
// is, empty or not.
template <typename Value>
Value localized(const std::map<std::string, Value>& map, std::string_view code, const Value& base) {
    if (const auto* found = lookupNonEmpty(map, code)) return *found;
    if (const auto sibling = siblingLanguage(code))
        if (const auto* found = lookupNonEmpty(map, *sibling)) return *found;
    if (const auto* found = lookupNonEmpty(map, "en")) return *found;
    return base;
}

// The name in `what` is used for the list and for its items, so an error names the JSON key and
// not the position.
std::vector<std::string> stringList(const platform::JSON& value, std::string_view what) {
    if (!value.is_array()) throw platform::JSONError(std::string(what) + " is not a list");
    std::vector<std::string> list;
    for (const auto& item : value) list.push_back(platform::json::asString(item, what));
    return list;
}

// Leaves the field alone when there is no value, which is how the defaults set in the struct
// survive.
template <typename T> void readOptional(const platform::JSON& json, std::string_view key, T& field) {
    if (auto value = platform::json::optional<T>(json, key)) field = std::move(*value);
}

} // namespace

// Records that agree in these four parts share an id, even if their summaries differ.
std::string VeskReleaseLogRecord::id() const {
    return timestamp + "-" + app + "-" + toVersion + "-" + std::to_string(toBuild);
}

std::string VeskReleaseLogRecord::shortDate() const { return platform::text::prefix(timestamp, kShortDateCharacters); }

std::string VeskReleaseLogRecord::localizedSummary(std::string_view languageCode) const {
    return localized(summaryI18n, languageCode, summary);
}

std::vector<std::string> VeskReleaseLogRecord::localizedDetails(std::string_view languageCode) const {
    return localized(detailsI18n, languageCode, details);
}

// Writes every key, including empty texts and maps. The two translation keys use snake case,
// unlike the others, and must match the names read below.
void to_json(platform::JSON& json, const VeskReleaseLogRecord& record) {
    json = platform::JSON::object();
    json["timestamp"] = record.timestamp;
    json["app"] = record.app;
    json["fromVersion"] = record.fromVersion;
    json["toVersion"] = record.toVersion;
    json["fromBuild"] = record.fromBuild;
    json["toBuild"] = record.toBuild;
    json["bumpKind"] = record.bumpKind;
    json["section"] = record.section;
    json["summary"] = record.summary;
    json["details"] = record.details;
    json["summary_i18n"] = record.summaryI18n;
    json["details_i18n"] = record.detailsI18n;
    json["gitCommit"] = record.gitCommit;
}

void from_json(const platform::JSON& json, VeskReleaseLogRecord& record) {
    if (!json.is_object()) throw platform::JSONError("a release log record is not an object");
    // Starts from the struct's defaults, so a record without "toBuild" gets 100, and an empty
    // object still decodes.
    VeskReleaseLogRecord decoded;
    readOptional(json, "timestamp", decoded.timestamp);
    readOptional(json, "app", decoded.app);
    readOptional(json, "fromVersion", decoded.fromVersion);
    readOptional(json, "toVersion", decoded.toVersion);
    readOptional(json, "fromBuild", decoded.fromBuild);
    readOptional(json, "toBuild", decoded.toBuild);
    readOptional(json, "bumpKind", decoded.bumpKind);
    readOptional(json, "section", decoded.section);
    readOptional(json, "summary", decoded.summary);
    readOptional(json, "gitCommit", decoded.gitCommit);
    if (!platform::json::isNullOrMissing(json, "details")) decoded.details = stringList(json.at("details"), "details");
    if (!platform::json::isNullOrMissing(json, "summary_i18n")) {
        const auto& map = json.at("summary_i18n");
        if (!map.is_object()) throw platform::JSONError("summary_i18n is not an object");
        for (const auto& [code, text] : map.items())
            decoded.summaryI18n[code] = platform::json::asString(text, "summary_i18n");
    }
    if (!platform::json::isNullOrMissing(json, "details_i18n")) {
        const auto& map = json.at("details_i18n");
        if (!map.is_object()) throw platform::JSONError("details_i18n is not an object");
        for (const auto& [code, lines] : map.items()) decoded.detailsI18n[code] = stringList(lines, "details_i18n");
    }
    // Assigned only once every key has been read, so a throw above leaves the caller's record
    // unchanged.
    record = std::move(decoded);
}

std::vector<VeskReleaseLogRecord> VeskReleaseLogReader::load(const std::filesystem::path& file,
                                                             const std::optional<std::string>& app) {
    std::vector<VeskReleaseLogRecord> records;
    const auto text = platform::AtomicFile::read(file);
    if (!text || text->empty()) return records;
    // Lowered once here, while each record's app is lowered in the loop for the comparison.
    const std::optional<std::string> filter = app ? std::optional(platform::text::toLower(*app)) : std::nullopt;

    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Without a further newline `end` is npos and substr takes all that remains, so a last
        // line without a line break is still read. The text "a", two newlines, "b" yields "a", an
        // empty line that is skipped, and "b".
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        const auto json = platform::json::tryParse(line);
        if (!json) continue;
        VeskReleaseLogRecord record;
        // The try covers one record only, so a wrong type in one line doesn't lose the records
        // around it.
        try {
            from_json(*json, record);
        } catch (const std::exception&) {
            continue;
        }
        // A record without an app has an empty one and is dropped by any non-empty filter.
        if (filter && platform::text::toLower(record.app) != *filter) continue;
        records.push_back(std::move(record));
    }
    // Three lines A, B, C come back as C, B, A.
    return {records.rbegin(), records.rend()};
}

std::vector<VeskReleaseLogRecord> VeskReleaseLogReader::loadBundled(const std::optional<std::string>& app,
                                                                    const platform::Bundle& bundle) {
    const auto file = bundle.resource(kResourceName);
    if (!file) return {};
    return load(*file, app);
}
