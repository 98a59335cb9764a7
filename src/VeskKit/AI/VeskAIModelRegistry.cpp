/*
 * Keeps one catalog document and its sync metadata in memory, backed by two files in the cache
 * folder. The first load fills the pair from those files or from the fallback, and later loads
 * return copies of it. A sync takes such a copy, decides by age whether to ask the remote
 * location, and replaces files and memory only after the reply has decoded to a catalog with
 * models. Discovery asks two local servers in turn and joins their answers with the catalog
 * entries. The mutex guards the in-memory pair and the file access around it, and is never held
 * during a request.
 */
#include "VeskKit/AI/VeskAIModelRegistry.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QUrl>

#include "Platform/AtomicFile.hpp"
#include "Platform/Text.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Foundation/VeskKitBundle.hpp"

namespace fs = std::filesystem;
using platform::JSON;

namespace {

// Lower bound for the refresh interval: a catalog that asks for 60 seconds is still checked at
// most every 300 unless the sync is forced.
constexpr std::int64_t kMinimumTTLSeconds = 300;
constexpr std::int64_t kFallbackTTLSeconds = 21600;
constexpr std::int64_t kFallbackSchemaVersion = 1;
constexpr std::string_view kFallbackCatalogVersion = "fallback";
constexpr std::string_view kFallbackResource = "ai-models-default.json";
constexpr auto kCatalogTimeout = std::chrono::seconds(8);
// Kept short because the two local servers are asked one after the other: two silent ones take
// about 2 × 1.4 = 2.8 seconds.
constexpr auto kDiscoveryTimeout = std::chrono::milliseconds(1400);
// Limits both the download and the cached file read back, so a body accepted from the network is
// not too large to load later.
constexpr std::size_t kMaxCatalogBytes = 8 * 1024 * 1024;
constexpr std::size_t kMaxDiscoveryBytes = 1024 * 1024;
constexpr std::string_view kUserAgent = "VeskKit-AICatalog/1.0";
constexpr unsigned kCacheFileMode = 0600;

// Uses the wall clock rather than a steady one, because the result is compared with times stored
// by earlier runs.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Turns bytes into a T, or into nothing when they are malformed or do not fit the type. The
// catalog document has its own decoder that works on the text; other types go through a JSON tree,
// where both the platform's and the JSON library's exceptions can arise.
template <typename T> std::optional<T> decodeText(std::string_view bytes) {
    if constexpr (std::is_same_v<T, VeskAIModelCatalogDocument>) {
        try {
            return VeskAIModelCatalogDocument::decode(bytes);
        } catch (const platform::JSONError&) {
            return std::nullopt;
        }
    }
    const auto json = platform::json::tryParse(bytes);
    if (!json) return std::nullopt;
    try {
        return json->get<T>();
    } catch (const platform::JSONError&) {
        return std::nullopt;
    } catch (const JSON::exception&) {
        return std::nullopt;
    }
}

// Any read outcome other than a complete read within the size limit counts as no file, so callers
// need only one fallback path.
template <typename T> std::optional<T> decodeFile(const fs::path& path) {
    const auto read = platform::AtomicFile::readAtMost(path, kMaxCatalogBytes);
    if (read.status != platform::AtomicFile::BoundedRead::Status::read) return std::nullopt;
    return decodeText<T>(read.bytes);
}

// Last resort when even the kit resource cannot be used: a document with no models added and an
// interval of 21600 seconds, or six hours.
VeskAIModelCatalogDocument minimalDocument() {
    VeskAIModelCatalogDocument document;
    document.schemaVersion = kFallbackSchemaVersion;
    document.catalogVersion = kFallbackCatalogVersion;
    document.updatedAt = platform::json::formatDate(nowSeconds());
    document.ttlSeconds = kFallbackTTLSeconds;
    document.source = VeskAIModelRegistry::defaultCatalogURL;
    return document;
}

// Strips slashes from both ends so that a path can be appended with exactly one. For "//host/v1/"
// the first other character is at 2 and the last at 8, so 8 - 2 + 1 = 7 characters remain:
// "host/v1". Text made only of slashes gives an empty string.
std::string trimSlashes(const std::string& text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of('/') - first + 1);
}

// The JSON object a local server answers with, or nothing.
std::optional<JSON> fetchLocalList(const platform::CurlHTTPClient& session, const std::string& url) {
    if (!QUrl(QString::fromStdString(url), QUrl::StrictMode).isValid()) return std::nullopt;
    platform::HTTPRequest request;
    request.url = url;
    request.timeout = kDiscoveryTimeout;
    request.maxResponseBytes = kMaxDiscoveryBytes;
    try {
        const platform::HTTPResponse response = session.send(request);
        if (response.status < 200 || response.status > 299) return std::nullopt;
        auto json = platform::json::tryParse(response.body);
        if (!json || !json->is_object()) return std::nullopt;
        return json;
    } catch (const platform::HTTPError&) {
        return std::nullopt;
    }
}

// The array of objects under `key`, or nothing when any element is not one.
const JSON* objectList(const JSON& object, const char* key) {
    // The returned pointer refers into the object passed in, so the caller has to keep that object
    // alive while it walks the list.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return nullptr;
    for (const auto& element : *it)
        if (!element.is_object()) return nullptr;
    return &*it;
}

std::optional<std::string> nonEmptyText(const JSON& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

// A JSON number as a whole int64, fractions dropped; nothing out of range.
std::optional<std::int64_t> wholeSize(const JSON& object) {
    const auto it = object.find("size");
    if (it == object.end()) return std::nullopt;
    // Unsigned values are tested first because the library's is_number_integer is also true for
    // them, and reading a value above the int64 maximum as signed would wrap.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        // Truncation comes before the range test: 1.9 becomes 1. The lower bound is inclusive
        // because -2^63 is itself a valid int64. Negative sizes pass through, so a consumer has to
        // test the sign.
        const double value = std::trunc(it->get<double>());
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

// Tries the provider-qualified name first, so "ollama/x" wins over a plain "x". The result is a
// copy and does not depend on the document's lifetime.
std::optional<VeskAIModelSpec> matchOf(const VeskAIModelCatalogDocument& document, const std::string& prefix,
                                       const std::string& name) {
    if (const auto* match = document.model(prefix + name)) return *match;
    if (const auto* match = document.model(name)) return *match;
    return std::nullopt;
}

} // namespace

VeskAIModelRegistry::VeskAIModelRegistry(std::optional<fs::path> cacheDirectory,
                                         std::optional<std::string> remoteURLOverride, platform::CurlHTTPClient session)
    : cacheDirectory_(cacheDirectory ? std::move(*cacheDirectory)
                                     : platform::XdgPaths::applicationSupport() / "Tavrel" / "AI"),
      remoteURLOverride_(std::move(remoteURLOverride)), session_(session) {}

// Constructed on the first call with the default folder, no override and a default client; the
// language makes that initialisation safe when threads race to it.
VeskAIModelRegistry& VeskAIModelRegistry::shared() {
    static VeskAIModelRegistry registry;
    return registry;
}

// Runs anew on each call, so a changed environment variable or user default counts from the next
// sync. A blank candidate falls through to the next one instead of ending the search. The text is
// only trimmed here; syncIfNeeded checks that it is a usable location.
std::string VeskAIModelRegistry::resolvedCatalogURL(const std::optional<std::string>& override) {
    std::vector<std::optional<std::string>> candidates{override};
    // data() may be passed as a C string only because the constant views a whole string literal,
    // which ends in a null character.
    if (const char* environment = std::getenv(catalogURLEnvironmentVariable.data()))
        candidates.emplace_back(environment);
    candidates.push_back(platform::UserDefaults::standard().string(std::string(catalogURLDefaultsKey)));
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        std::string trimmed = platform::text::trimmed(*candidate);
        if (!trimmed.empty()) return trimmed;
    }
    return std::string(defaultCatalogURL);
}

// A missing resource and an undecodable one end the same way, so callers always receive a
// document, though possibly one without models.
VeskAIModelCatalogDocument VeskAIModelRegistry::loadBundledFallback() {
    if (const auto path = VeskKitBundle::resource(std::string(kFallbackResource)))
        if (auto document = decodeFile<VeskAIModelCatalogDocument>(*path)) return std::move(*document);
    return minimalDocument();
}

VeskAIModelCatalogCurrent VeskAIModelRegistry::loadCurrent() {
    std::lock_guard lock(mutex_);
    return loadCurrentLocked();
}

// The caller must hold mutex_, which is not recursive, so this must not take it again. Afterwards
// both in-memory members are set, and the files are not read again by this object.
VeskAIModelCatalogCurrent VeskAIModelRegistry::loadCurrentLocked() {
    if (inMemoryDocument_ && inMemoryMeta_) return {*inMemoryDocument_, *inMemoryMeta_};
    auto meta = decodeFile<VeskAIModelSyncMeta>(metaFileURL());
    auto document = decodeFile<VeskAIModelCatalogDocument>(modelsFileURL());
    // A cached catalog without models counts as no cache, so it cannot hide the fallback.
    if (document && !document->models.empty()) {
        // The models are still usable when only the metadata is lost. The rebuilt record has no
        // check time and no entity tag, so the next sync is due and asks for the full body.
        if (!meta) {
            meta.emplace();
            meta->sourceUrl = resolvedCatalogURL(remoteURLOverride_);
            meta->catalogVersion = document->catalogVersion;
            meta->origin = VeskAICatalogOrigin::localCache;
        }
    } else {
        document = loadBundledFallback();
        // Metadata read from disk is dropped here even if it decoded. Its entity tag describes a
        // catalog that is no longer held, and sending it could bring a 304 without a body, leaving
        // the fallback in place.
        meta.emplace();
        meta->sourceUrl = resolvedCatalogURL(remoteURLOverride_);
        meta->catalogVersion = document->catalogVersion;
        meta->origin = VeskAICatalogOrigin::bundled;
    }
    inMemoryDocument_ = std::move(document);
    inMemoryMeta_ = std::move(meta);
    return {*inMemoryDocument_, *inMemoryMeta_};
}

// Returns the held copy with updated false on every path except a newly accepted download. The
// lock is released before the request, so a slow server does not block loadCurrent; overlapping
// syncs may both fetch, and the last to store wins.
VeskAIModelCatalogSyncResult VeskAIModelRegistry::syncIfNeeded(bool force) {
    VeskAIModelCatalogCurrent current;
    {
        std::lock_guard lock(mutex_);
        current = loadCurrentLocked();
    }
    VeskAIModelCatalogSyncResult unchanged{current.document, current.meta, false};
    const std::string location = resolvedCatalogURL(remoteURLOverride_);

    // Forcing skips both this age test and the entity tag below, so the server is asked for the
    // full body.
    if (!force && current.meta.lastCheckedAt) {
        // With an interval of 21600, a check 3600 seconds ago returns the held copy. A check time
        // that is absent or cannot be parsed makes the sync due.
        if (const auto checked = platform::json::parseDate(*current.meta.lastCheckedAt)) {
            const std::int64_t elapsed = nowSeconds() - *checked;
            // A check time in the future is not trusted: the copy is due.
            if (elapsed >= 0 && elapsed < std::max(current.document.ttlSeconds, kMinimumTTLSeconds)) return unchanged;
        }
    }
    // The catalog is fetched only over https, or plain http on this machine.
    if (!QUrl(QString::fromStdString(location), QUrl::StrictMode).isValid() ||
        !platform::CurlHTTPClient::isAllowedURL(location))
        return unchanged;

    platform::HTTPRequest request;
    request.url = location;
    request.timeout = kCatalogTimeout;
    request.maxResponseBytes = kMaxCatalogBytes;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", std::string(kUserAgent)}};
    if (!force && current.meta.etag && !current.meta.etag->empty())
        request.headers.emplace_back("If-None-Match", *current.meta.etag);
    // Taken before the request, so the age counts from the start of the check and not from the end
    // of a slow transfer.
    const std::string checkedAt = platform::json::formatDate(nowSeconds());

    platform::HTTPResponse response;
    try {
        response = session_.send(request);
    } catch (const platform::HTTPError&) {
        // The check time stays as it was, so a failed attempt does not postpone the next one.
        return unchanged;
    }
    if (response.status == 304) {
        // Starting from the held metadata keeps the entity tag, the origin and the time of the
        // last real download; only the check time and location change.
        VeskAIModelSyncMeta meta = current.meta;
        meta.lastCheckedAt = checkedAt;
        meta.sourceUrl = location;
        std::lock_guard lock(mutex_);
        persistMeta(meta);
        inMemoryMeta_ = meta;
        return {current.document, meta, false};
    }
    if (response.status < 200 || response.status > 299) return unchanged;
    auto document = decodeText<VeskAIModelCatalogDocument>(response.body);
    // A well-formed catalog without models is refused, so it cannot wipe out a usable one.
    if (!document || document->models.empty()) return unchanged;

    VeskAIModelSyncMeta meta;
    meta.etag = current.meta.etag;
    for (const auto& [name, value] : response.headers)
        if (name == "etag") meta.etag = value;
    meta.lastSyncedAt = checkedAt;
    meta.lastCheckedAt = checkedAt;
    meta.sourceUrl = location;
    meta.catalogVersion = document->catalogVersion;
    meta.origin = VeskAICatalogOrigin::remote;

    // Taken only after decoding; files and memory then change under one lock, so overlapping syncs
    // of this registry cannot mix their two files.
    std::lock_guard lock(mutex_);
    // The body is stored as received, not re-encoded, so the next start decodes the same bytes
    // that were just accepted.
    persistAtomic(response.body, modelsFileURL());
    persistMeta(meta);
    inMemoryDocument_ = *document;
    inMemoryMeta_ = meta;
    return {std::move(*document), std::move(meta), true};
}

std::vector<VeskAIDiscoveredLocalModel> VeskAIModelRegistry::discoverLocalModels(const std::string& ollamaBaseURL,
                                                                                 const std::string& lmStudioBaseURL) {
    // Works on its own copy of the catalog, so the lookups need no lock while the servers are
    // asked.
    const VeskAIModelCatalogDocument document = loadCurrent().document;
    std::vector<VeskAIDiscoveredLocalModel> found;

    if (const auto reply = fetchLocalList(session_, trimSlashes(ollamaBaseURL) + "/api/tags"))
        if (const JSON* models = objectList(*reply, "models"))
            for (const JSON& element : *models) {
                const auto name = nonEmptyText(element, "name");
                if (!name) continue;
                auto match = matchOf(document, "ollama/", *name);
                // The braces evaluate left to right, so displayName is copied before match is
                // moved out. A model "x" without a catalog entry is listed as "x (Ollama)" with
                // the id "ollama/x".
                found.push_back({"ollama/" + *name, "ollama", *name, match ? match->displayName : *name + " (Ollama)",
                                 wholeSize(element), std::move(match)});
            }

    if (const auto reply = fetchLocalList(session_, trimSlashes(lmStudioBaseURL) + "/models"))
        if (const JSON* models = objectList(*reply, "data"))
            for (const JSON& element : *models) {
                const auto id = nonEmptyText(element, "id");
                if (!id) continue;
                auto match = matchOf(document, "lmstudio/", *id);
                // No size is read from this server's entries, so the size stays empty.
                found.push_back({"lmstudio/" + *id, "lmstudio", *id, match ? match->displayName : *id + " (LM Studio)",
                                 std::nullopt, std::move(match)});
            }
    return found;
}

// Takes no lock itself; both callers hold mutex_ while it writes.
void VeskAIModelRegistry::persistMeta(const VeskAIModelSyncMeta& meta) const {
    persistAtomic(platform::json::write(JSON(meta), platform::json::Style::pretty), metaFileURL());
}

// Swallows write failures so that a full or read-only disk does not fail a sync; the callers
// update the in-memory copy regardless.
void VeskAIModelRegistry::persistAtomic(std::string_view data, const fs::path& target) const {
    try {
        // Private like the account file that may share the suite folder.
        platform::AtomicFile::write(target, data, {.mode = kCacheFileMode});
    } catch (const std::exception&) {
        // The previous file stays; the copy in memory goes on.
    }
}
