#pragma once
// The release log an application ships ("release-log.jsonl"): one record per
// released change with summaries and details in several interface languages.
// Value types and pure functions; any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Bundle.hpp"
#include "Platform/JSON.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

struct VeskReleaseLogRecord {
    std::string timestamp;
    std::string app;
    std::string fromVersion = "0.0.0";
    std::string toVersion = "1.0.0";
    std::int64_t fromBuild = 0;
    std::int64_t toBuild = 100;
    std::string bumpKind = "patch";
    std::string section = "Changed";
    std::string summary;
    std::vector<std::string> details;
    std::map<std::string, std::string> summaryI18n;              // "summary_i18n"
    std::map<std::string, std::vector<std::string>> detailsI18n; // "details_i18n"
    std::string gitCommit;

    // timestamp-app-toVersion-toBuild
    std::string id() const;
    // The date part of the timestamp (its first 10 characters).
    std::string shortDate() const;

    // The translation for a language code ("pt-PT", "de", ...), falling back
    // pt-PT -> pt-BR, zh-Hant -> zh-Hans, then "en", then the base text.
    std::string localizedSummary(std::string_view languageCode) const;
    std::vector<std::string> localizedDetails(std::string_view languageCode) const;
    std::string localizedSummary(VeskLanguage language) const { return localizedSummary(language.code()); }
    std::vector<std::string> localizedDetails(VeskLanguage language) const { return localizedDetails(language.code()); }

    bool operator==(const VeskReleaseLogRecord&) const = default;
};

// Every key is optional (absent or null gives the default); a key with a
// value of another type makes the record unreadable (JSONError).
void to_json(platform::JSON& json, const VeskReleaseLogRecord& record);
void from_json(const platform::JSON& json, VeskReleaseLogRecord& record);

class VeskReleaseLogReader {
public:
    VeskReleaseLogReader() = delete;

    static constexpr const char* kResourceName = "release-log.jsonl";

    // Records of the file, the last line first. With `app`, only records whose
    // app matches it ignoring case. Unreadable files give none; undecodable
    // lines are skipped.
    static std::vector<VeskReleaseLogRecord> load(const std::filesystem::path& file,
                                                  const std::optional<std::string>& app = std::nullopt);
    // The same for the bundle's "release-log.jsonl"; none when it has no such resource.
    static std::vector<VeskReleaseLogRecord> loadBundled(const std::optional<std::string>& app,
                                                         const platform::Bundle& bundle);
};
