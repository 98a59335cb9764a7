/*
 * Turns an English text, its Turkish form and an optional key into the text to show. resolve()
 * asks the custom overrides first, then answers English and Turkish from its arguments and goes to
 * a merged catalog for the other languages. catalog() builds one on a cache miss: loadCatalog()
 * walks candidateDirectories(), and mergeFolder() adds at most one file per folder. lock_ guards
 * the overrides, the cached catalogs and the registered folders; it is not recursive, so catalog()
 * and candidateDirectories() must be called without holding it.
 */
#include "VeskKit/Localization/VeskLocalizationStore.hpp"

#include <algorithm>

#include "Platform/AtomicFile.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/JSON.hpp"
#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Localization/LZFSEDecoder.hpp"
#include "VeskKit/Localization/LoadedLanguageCatalog.hpp"
#include "VeskKit/Localization/VeskLocalizationPack.hpp"

namespace fs = std::filesystem;
using vesk::localization::LoadedLanguageCatalog;

namespace {

constexpr std::string_view kCompressedSuffix = ".json.lzfse";
constexpr std::string_view kPlainSuffix = ".json";
// Far above any real pack, on disk and decompressed; a pack past it is refused
// before it can cost memory.
constexpr std::size_t kMaxPackBytes = 4u * 1024u * 1024u;

// Looks at the last extension only and ignores case, so both "de.json.lzfse" and a hand-picked
// "Pack.LZFSE" count as compressed.
bool hasLZFSEExtension(const fs::path& file) { return platform::text::toLower(file.extension().string()) == ".lzfse"; }

struct MergedPacks {
    std::map<std::string, std::string> strings;
    std::map<std::string, std::string> templates;
};

void mergeNonEmpty(std::map<std::string, std::string>& into, const std::map<std::string, std::string>& from) {
    for (const auto& [key, value] : from) {
        // An empty value must not replace a filled one, so a blank entry in a higher-priority
        // folder leaves the translation from a lower one in place.
        if (!value.empty()) into[key] = value;
    }
}

// The JSON text of a pack file, decompressed when its name says LZFSE. Throws
// VeskLocalizationError for a file that is missing, too large, or does not
// decompress within the cap; memory running out counts the same.
std::string packText(const fs::path& file) {
    const auto read = platform::AtomicFile::readAtMost(file, kMaxPackBytes);
    using Status = platform::AtomicFile::BoundedRead::Status;
    if (read.status == Status::tooLarge)
        throw VeskLocalizationError("The language pack " + file.string() + " is larger than " +
                                    std::to_string(kMaxPackBytes) + " bytes.");
    if (read.status != Status::read)
        throw VeskLocalizationError("The language pack " + file.string() + " could not be read.");
    if (!hasLZFSEExtension(file)) return read.bytes;
    try {
        // The cap applies a second time, to the output, because a small compressed file can expand
        // to far more than its size on disk.
        return vesk::lzfse::decompress(read.bytes, kMaxPackBytes);
    } catch (const vesk::lzfse::DecodeError& error) {
        throw VeskLocalizationError("The language pack " + file.string() +
                                    " could not be decompressed: " + error.what());
    } catch (const std::bad_alloc&) {
        throw VeskLocalizationError("The language pack " + file.string() + " does not fit in memory.");
    }
}

// Merges the first usable candidate of one folder; bad files are skipped silently.
void mergeFolder(const fs::path& directory, std::string_view code, MergedPacks& merged) {
    // The compressed file is tried first; the plain one is read only when the first is absent or
    // unusable, and the two are not merged.
    for (const auto suffix : {kCompressedSuffix, kPlainSuffix}) {
        const fs::path file = directory / (std::string(code) + std::string(suffix));
        try {
            // With an error_code, a folder that cannot be examined counts as a missing file
            // instead of throwing filesystem_error, which no handler here catches.
            std::error_code missing;
            if (!fs::exists(file, missing)) continue;
            const auto json = platform::json::tryParse(packText(file));
            if (!json) continue;
            try {
                const auto pack = VeskLocalizationPack::decode(*json);
                // A flat file such as {"Save": "Sichern"} also decodes as a pack, but with both
                // maps empty, so emptiness sends it on to decodeFlat().
                if (!pack.strings.empty() || !pack.templates.empty()) {
                    mergeNonEmpty(merged.strings, pack.strings);
                    mergeNonEmpty(merged.templates, pack.templates);
                    return;
                }
            } catch (const platform::JSONError&) {
            }
            // Reached after a JSONError too: a flat file may use "strings" as an ordinary text
            // key, and its string value has the wrong type for a pack.
            if (const auto flat = VeskLocalizationPack::decodeFlat(*json)) {
                mergeNonEmpty(merged.strings, *flat);
                return;
            }
        } catch (const VeskLocalizationError&) {
        } catch (const std::bad_alloc&) {
        }
    }
}

bool isBuiltIn(VeskLanguage language) { return language == VeskLanguage::en || language == VeskLanguage::tr; }

} // namespace

// Built on first use; C++ guarantees a single construction even when several threads arrive
// together.
VeskLocalizationStore& VeskLocalizationStore::shared() {
    static VeskLocalizationStore store;
    return store;
}

VeskLocalizationStore::VeskLocalizationStore(std::vector<fs::path> searchDirectories,
                                             std::optional<fs::path> bundleResourcesDir)
    : extraSearchDirectories_(std::move(searchDirectories)), bundleResourcesDir_(std::move(bundleResourcesDir)) {}

VeskLocalizationStore::~VeskLocalizationStore() = default;

fs::path VeskLocalizationStore::sharedSuiteLocalizationsDirectory() {
    return platform::XdgPaths::suiteDataDir() / "Localizations";
}

fs::path VeskLocalizationStore::customLanguagePacksDirectory() {
    return sharedSuiteLocalizationsDirectory() / "Custom";
}

std::vector<fs::path> VeskLocalizationStore::candidateDirectories() const {
    std::vector<fs::path> directories;
    {
        // The list is copied under the lock because registerSearchDirectory() can change it;
        // bundleResourcesDir_ stays as constructed and needs none.
        std::lock_guard lock(lock_);
        directories = extraSearchDirectories_;
    }
    directories.push_back(customLanguagePacksDirectory());
    const fs::path resources = bundleResourcesDir_ ? *bundleResourcesDir_ : platform::Bundle::main().resourcesDir();
    // An empty path adds no folder; joining it would give the relative path "Localizations", which
    // is looked up in the working directory.
    if (!resources.empty()) directories.push_back(resources / "Localizations");
    directories.push_back(sharedSuiteLocalizationsDirectory());
    return directories;
}

// An override wins in every language, English and Turkish included, and is searched by key before
// English text. Otherwise a miss moves from the language's catalog to its parent's and ends at
// `en`.
std::string VeskLocalizationStore::resolve(std::optional<std::string_view> key, std::string_view en,
                                           std::string_view tr, VeskLanguage language) {
    {
        std::lock_guard lock(lock_);
        if (!customOverrides_.empty()) {
            if (key) {
                // loadJSONPack() stores its keys in NFC, so the search text needs the same form;
                // otherwise a composed "ü" would miss one written as "u" plus a combining mark.
                const auto found = customOverrides_.find(platform::text::nfc(*key));
                if (found != customOverrides_.end() && !found->second.empty()) return found->second;
            }
            const auto found = customOverrides_.find(platform::text::nfc(en));
            if (found != customOverrides_.end() && !found->second.empty()) return found->second;
        }
    }
    if (language == VeskLanguage::en) return std::string(en);
    if (language == VeskLanguage::tr) return std::string(tr.empty() ? en : tr);

    if (auto text = catalog(language)->lookup(key, en)) return *text;
    if (const auto parent = language.fallbackParent()) {
        if (auto text = catalog(*parent)->lookup(key, en)) return *text;
    }
    return std::string(en);
}

// Moves the cost of reading and merging ahead of the first resolve(). The result is dropped
// because the cache keeps it. A fallback parent is not loaded here but on the first text the
// language lacks.
void VeskLocalizationStore::preloadIfNeeded(VeskLanguage language) {
    if (!isBuiltIn(language)) catalog(language);
}

void VeskLocalizationStore::registerSearchDirectory(const fs::path& directory) {
    std::lock_guard lock(lock_);
    // A folder that is already registered keeps its place instead of moving to the front. The
    // cache is emptied either way, so a repeated call also makes the packs load again.
    if (std::find(extraSearchDirectories_.begin(), extraSearchDirectories_.end(), directory) ==
        extraSearchDirectories_.end())
        extraSearchDirectories_.insert(extraSearchDirectories_.begin(), directory);
    loadedCatalogs_.clear();
}

void VeskLocalizationStore::loadJSONPack(const fs::path& file) {
    std::map<std::string, std::string> strings;
    try {
        const auto json = platform::json::parse(packText(file));
        // The flat shape is tried first, the reverse of mergeFolder(). A pack with a `strings`
        // object is not all strings, so it goes on to decode(); its templates are not used here.
        if (auto flat = VeskLocalizationPack::decodeFlat(json)) {
            strings = std::move(*flat);
        } else {
            strings = VeskLocalizationPack::decode(json).strings;
        }
    } catch (const platform::JSONError& error) {
        throw VeskLocalizationError("The language pack " + file.string() + " could not be decoded: " + error.what());
    } catch (const std::bad_alloc&) {
        throw VeskLocalizationError("The language pack " + file.string() + " does not fit in memory.");
    }
    std::unordered_map<std::string, std::string> overrides;
    // Keys that become equal in NFC collapse into one entry; the map runs in byte order, so the
    // value of the later key stays.
    for (auto& [key, value] : strings) overrides[platform::text::nfc(key)] = std::move(value);
    // Taken only after all file work, so resolve() on other threads does not wait for it and an
    // exception above leaves the old overrides in place.
    std::lock_guard lock(lock_);
    customOverrides_ = std::move(overrides);
}

void VeskLocalizationStore::clearCustomPack() {
    std::lock_guard lock(lock_);
    customOverrides_.clear();
}

// Each catalog is rebuilt when it is next asked for; a caller still holding a pointer keeps its
// old catalog alive.
void VeskLocalizationStore::reloadCatalogs() {
    std::lock_guard lock(lock_);
    loadedCatalogs_.clear();
}

VeskLocalizationStore::CatalogPtr VeskLocalizationStore::catalog(VeskLanguage language) {
    const std::string code(language.code());
    {
        std::lock_guard lock(lock_);
        if (const auto found = loadedCatalogs_.find(code); found != loadedCatalogs_.end()) return found->second;
    }
    // Runs without the lock, since candidateDirectories() takes it and would deadlock. Two threads
    // that miss together both load; the later store replaces the earlier, which lives on while its
    // own thread holds it.
    auto loaded = loadCatalog(language);
    std::lock_guard lock(lock_);
    loadedCatalogs_[code] = loaded;
    return loaded;
}

VeskLocalizationStore::CatalogPtr VeskLocalizationStore::loadCatalog(VeskLanguage language) const {
    const auto directories = candidateDirectories();
    MergedPacks merged;
    // Lowest priority first, so higher-priority folders overwrite shared keys.
    for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory)
        mergeFolder(*directory, language.code(), merged);
    return std::make_shared<const LoadedLanguageCatalog>(std::move(merged.strings), std::move(merged.templates));
}
