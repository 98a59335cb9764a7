#pragma once
// The 37 interface languages of the suite, how the effective one is chosen
// (a stored choice or the system's preferred languages), and how a change is
// stored and announced. Every static member is callable from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON.hpp"

class VeskLanguage {
public:
    // Declaration order is the order of allCases() and of match()'s exact pass.
    enum Value : std::uint8_t {
        ar,
        az,
        bg,
        ca,
        cs,
        da,
        de,
        el,
        en,
        es,
        fa,
        fi,
        fr,
        he,
        hi,
        hr,
        hu,
        id,
        it,
        ja,
        ko,
        ms,
        nb,
        nl,
        pl,
        ptBR,
        ptPT,
        ro,
        ru,
        sk,
        sv,
        th,
        tr,
        uk,
        vi,
        zhHans,
        zhHant,
    };
    static constexpr std::size_t kCount = 37;

    static constexpr std::string_view kDefaultsKey = "com.tavrel.preferredLanguage";
    static constexpr std::string_view kSystemPreferenceCode = "system";
    static constexpr std::string_view kDidChangeNotification = "com.tavrel.languageDidChange";

    constexpr VeskLanguage() noexcept : value_(en) {}
    constexpr VeskLanguage(Value value) noexcept : value_(value) {}
    constexpr Value value() const noexcept { return value_; }
    friend constexpr bool operator==(VeskLanguage, VeskLanguage) noexcept = default;

    // Exact, case-sensitive match against the 37 codes ("pt-BR", "zh-Hant").
    static std::optional<VeskLanguage> fromCode(std::string_view code);

    std::string_view code() const;
    std::string_view nativeName() const;
    std::string_view englishName() const;
    // "Deutsch (German)"; the native name alone when both names are equal ignoring case.
    std::string displayName() const;
    bool isRTL() const;
    std::string_view shortCode() const;
    // pt-PT falls back to pt-BR, zh-Hant to zh-Hans; no other language has a parent.
    std::optional<VeskLanguage> fallbackParent() const;

    static const std::array<VeskLanguage, kCount>& allCases();
    // By English name, case-insensitive collation of the current locale, stable.
    static std::vector<VeskLanguage> sortedCases();

    // Maps any language tag ("pt_BR", "zh-HK", "iw", " en\n") onto the set.
    static std::optional<VeskLanguage> match(std::string_view tag);
    // The first tag that match() accepts; en when none does.
    static VeskLanguage resolve(const std::vector<std::string>& tags);
    static VeskLanguage systemResolved();
    // The stored preference, trimmed; "system" when absent or empty.
    static std::string storedPreferenceCode();
    static bool isFollowingSystem();
    static VeskLanguage current();

    // Stores the code (unless a follow-system body is running), loads the
    // language's packs, then posts kDidChangeNotification with the language.
    static void setCurrent(VeskLanguage language);
    // Stores "system", loads the system language's packs, then posts.
    static void setFollowSystem();
    // setFollowSystem(), then runs `body` synchronously with storing suppressed,
    // so a setCurrent() it triggers leaves the stored "system" untouched.
    static void applyFollowSystem(const std::function<void()>& body);

    // The system's preferred language tags, most preferred first. On Linux:
    // LANGUAGE (colon-separated), then LC_ALL, LC_MESSAGES, LANG, with the
    // encoding and modifier stripped and C/POSIX skipped.
    using PreferredLanguagesProvider = std::function<std::vector<std::string>()>;
    static std::vector<std::string> systemPreferredLanguages();
    // Replaces the source of systemPreferredLanguages(); an empty function restores it.
    static void setPreferredLanguagesProvider(PreferredLanguagesProvider provider);

private:
    Value value_;
};

template <> struct std::hash<VeskLanguage> { std::size_t operator()(VeskLanguage language) const noexcept; };

// The user's choice rather than the effective language.
class VeskLanguageSelection {
public:
    static VeskLanguageSelection system() { return VeskLanguageSelection(std::nullopt); }
    static VeskLanguageSelection explicitLanguage(VeskLanguage language) { return VeskLanguageSelection(language); }
    // system while following the system, else explicit of VeskLanguage::current().
    static VeskLanguageSelection current();

    bool isSystem() const { return !language_; }
    std::optional<VeskLanguage> language() const { return language_; }
    VeskLanguage resolvedLanguage() const;
    friend bool operator==(const VeskLanguageSelection&, const VeskLanguageSelection&) = default;

private:
    explicit VeskLanguageSelection(std::optional<VeskLanguage> language) : language_(language) {}
    std::optional<VeskLanguage> language_;
};

template <> struct std::hash<VeskLanguageSelection> {
    std::size_t operator()(const VeskLanguageSelection& selection) const noexcept;
};

// A language is coded as its code. Decoding never fails: a non-string, empty,
// "system" or unknown value decodes as VeskLanguage::systemResolved().
void to_json(platform::JSON& json, const VeskLanguage& language);
void from_json(const platform::JSON& json, VeskLanguage& language);
