#pragma once
// Finds, loads and caches the language packs and answers the text function.
// Search folders, highest priority first: registered folders (newest first),
// the custom packs folder, the bundle's Localizations, the shared suite folder.
// Safe from any thread; the lock is held only for short map reads and writes,
// never while reading, decompressing or compiling packs.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VeskKit/Localization/VeskLanguage.hpp"

namespace vesk::localization {
class LoadedLanguageCatalog;
}

// A custom pack that could not be read, decompressed or decoded.
class VeskLocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VeskLocalizationStore {
public:
    static VeskLocalizationStore& shared();

    // `searchDirectories` are registered folders, highest priority first. The
    // bundle's resources folder is Bundle::main()'s unless one is given.
    explicit VeskLocalizationStore(std::vector<std::filesystem::path> searchDirectories = {},
                                   std::optional<std::filesystem::path> bundleResourcesDir = std::nullopt);
    ~VeskLocalizationStore();
    VeskLocalizationStore(const VeskLocalizationStore&) = delete;
    VeskLocalizationStore& operator=(const VeskLocalizationStore&) = delete;

    // $XDG_DATA_HOME/Tavrel/Localizations, shared by the suite's applications.
    static std::filesystem::path sharedSuiteLocalizationsDirectory();
    // The shared folder followed by "Custom".
    static std::filesystem::path customLanguagePacksDirectory();

    std::string resolve(std::optional<std::string_view> key, std::string_view en, std::string_view tr,
                        VeskLanguage language);
    std::string string(std::string_view key, std::string_view en, std::string_view tr, VeskLanguage language) {
        return resolve(key, en, tr, language);
    }

    // Loads and caches the language's packs; nothing for en and tr.
    void preloadIfNeeded(VeskLanguage language);
    void registerSearchDirectory(const std::filesystem::path& directory);
    // Replaces the custom overrides (all languages) with one file's strings.
    // Throws VeskLocalizationError and keeps the previous overrides on failure.
    void loadJSONPack(const std::filesystem::path& file);
    void clearCustomPack();
    void reloadCatalogs();

    std::vector<std::filesystem::path> candidateDirectories() const;

private:
    using CatalogPtr = std::shared_ptr<const vesk::localization::LoadedLanguageCatalog>;
    CatalogPtr catalog(VeskLanguage language);
    CatalogPtr loadCatalog(VeskLanguage language) const;

    mutable std::mutex lock_;
    std::unordered_map<std::string, std::string> customOverrides_;
    std::unordered_map<std::string, CatalogPtr> loadedCatalogs_;
    std::vector<std::filesystem::path> extraSearchDirectories_;
    std::optional<std::filesystem::path> bundleResourcesDir_;
};
