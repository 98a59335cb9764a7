/*
 * Keeps the table of interface languages, maps arbitrary language tags onto it and decides which
 * language is in effect. The effective language comes from the stored preference; when that is
 * "system" or can't be matched, the first matching tag among the system's preferred languages is
 * used, and English if there is none. Changes are written to the user defaults, then the
 * language's packs are loaded and a notification is posted. Two process-wide slots, each with its
 * own mutex, hold the depth that suppresses storing and the replaceable source of system
 * languages.
 */
#include "VeskKit/Localization/VeskLanguage.hpp"

#include <algorithm>
#include <any>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Platform/NotificationCenter.hpp"
#include "Platform/Text.hpp"
#include "Platform/UserDefaults.hpp"
#include "VeskKit/Localization/VeskLocalizationStore.hpp"

namespace {

// The views refer to string literals, so they stay valid for the whole run and can be handed out
// without copying.
struct LanguageInfo {
    std::string_view code;
    std::string_view nativeName;
    std::string_view englishName;
    std::string_view shortCode; // empty: the code in upper case
    bool rtl;
};

// One row per case, in declaration order.
constexpr std::array<LanguageInfo, VeskLanguage::kCount> kLanguages{{
    {"ar", "العربية", "Arabic", "AR", true},
    {"az", "Azərbaycanca", "Azerbaijani", "AZ", false},
    {"bg", "Български", "Bulgarian", "BG", false},
    {"ca", "Català", "Catalan", "CA", false},
    {"cs", "Čeština", "Czech", "CS", false},
    {"da", "Dansk", "Danish", "DA", false},
    {"de", "Deutsch", "German", "DE", false},
    {"el", "Ελληνικά", "Greek", "EL", false},
    {"en", "English", "English", "EN", false},
    {"es", "Español", "Spanish", "ES", false},
    {"fa", "فارسی", "Persian", "FA", true},
    {"fi", "Suomi", "Finnish", "FI", false},
    {"fr", "Français", "French", "FR", false},
    {"he", "עברית", "Hebrew", "HE", true},
    {"hi", "हिन्दी", "Hindi", "HI", false},
    {"hr", "Hrvatski", "Croatian", "HR", false},
    {"hu", "Magyar", "Hungarian", "HU", false},
    {"id", "Bahasa Indonesia", "Indonesian", "ID", false},
    {"it", "Italiano", "Italian", "IT", false},
    {"ja", "日本語", "Japanese", "JA", false},
    {"ko", "한국어", "Korean", "KO", false},
    {"ms", "Bahasa Melayu", "Malay", "MS", false},
    {"nb", "Norsk Bokmål", "Norwegian Bokmål", "NB", false},
    {"nl", "Nederlands", "Dutch", "NL", false},
    {"pl", "Polski", "Polish", "PL", false},
    {"pt-BR", "Português (Brasil)", "Portuguese (Brazil)", "PT", false},
    {"pt-PT", "Português (Portugal)", "Portuguese (Portugal)", "PT-PT", false},
    {"ro", "Română", "Romanian", "RO", false},
    {"ru", "Русский", "Russian", "RU", false},
    {"sk", "Slovenčina", "Slovak", "SK", false},
    {"sv", "Svenska", "Swedish", "SV", false},
    {"th", "ไทย", "Thai", "TH", false},
    {"tr", "Türkçe", "Turkish", "TR", false},
    {"uk", "Українська", "Ukrainian", "UK", false},
    {"vi", "Tiếng Việt", "Vietnamese", "VI", false},
    {"zh-Hans", "简体中文", "Chinese (Simplified)", "ZH", false},
    {"zh-Hant", "繁體中文", "Chinese (Traditional)", "ZH-TW", false},
}};

// The enum value is used directly as the row index with no check. A new language therefore needs
// its enum case and its row at the same position, and kCount raised: en is value 8 and must stay
// the ninth row.
const LanguageInfo& info(VeskLanguage language) { return kLanguages[language.value()]; }

// While depth is above zero, setCurrent() leaves the stored preference alone.
struct PersistenceGuard {
    std::mutex lock;
    // A count rather than a flag, so that nested bodies work: the inner one takes it from 1 to 2
    // and back to 1, and storing stays suppressed until the outer one ends.
    int suppressDepth = 0;
};

PersistenceGuard& persistenceGuard() {
    static PersistenceGuard guard;
    return guard;
}

struct ProviderSlot {
    std::mutex lock;
    VeskLanguage::PreferredLanguagesProvider provider;
};

ProviderSlot& providerSlot() {
    static ProviderSlot slot;
    return slot;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "pt_BR.UTF-8@euro" -> "pt_BR"; nothing for C and POSIX locales.
std::optional<std::string> localeTag(std::string_view value) {
    // With no dot or at sign `cut` is npos and the whole value is kept. "C.UTF-8" is cut to "C"
    // and then dropped like a plain "C".
    const auto cut = value.find_first_of(".@");
    std::string_view tag = value.substr(0, cut);
    if (tag.empty() || tag == "C" || tag == "POSIX") return std::nullopt;
    return std::string(tag);
}

// LANGUAGE=de:fr with LANG=en_US.UTF-8 gives "de", "fr", "en_US". The variables add to each other
// instead of one hiding the next, and duplicates are harmless because resolve() stops at the first
// match.
std::vector<std::string> environmentPreferredLanguages() {
    std::vector<std::string> tags;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            // Empty entries, as in "de::fr", yield no tag and are skipped.
            if (auto tag = localeTag(rest.substr(0, colon))) tags.push_back(std::move(*tag));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable)) {
            if (auto tag = localeTag(value)) tags.push_back(std::move(*tag));
        }
    }
    return tags;
}

void announce(VeskLanguage language) {
    // Packs are loaded before the post, so observers that look up text in response find them
    // already requested. The payload is a VeskLanguage inside std::any, and observers have to cast
    // it back to exactly that type.
    VeskLocalizationStore::shared().preloadIfNeeded(language);
    platform::NotificationCenter::defaultCenter().post(std::string(VeskLanguage::kDidChangeNotification),
                                                       std::any(language));
}

} // namespace

std::optional<VeskLanguage> VeskLanguage::fromCode(std::string_view code) {
    for (const auto language : allCases()) {
        if (info(language).code == code) return language;
    }
    return std::nullopt;
}

std::string_view VeskLanguage::code() const { return info(*this).code; }
std::string_view VeskLanguage::nativeName() const { return info(*this).nativeName; }
std::string_view VeskLanguage::englishName() const { return info(*this).englishName; }
bool VeskLanguage::isRTL() const { return info(*this).rtl; }
std::string_view VeskLanguage::shortCode() const { return info(*this).shortCode; }

std::string VeskLanguage::displayName() const {
    const auto& row = info(*this);
    if (platform::text::equalsIgnoringCase(row.nativeName, row.englishName)) return std::string(row.nativeName);
    std::string name(row.nativeName);
    name += " (";
    name += row.englishName;
    name += ')';
    return name;
}

std::optional<VeskLanguage> VeskLanguage::fallbackParent() const {
    switch (value_) {
    case ptPT: return VeskLanguage(ptBR);
    case zhHant: return VeskLanguage(zhHans);
    default: return std::nullopt;
    }
}

const std::array<VeskLanguage, VeskLanguage::kCount>& VeskLanguage::allCases() {
    // Built once on first use. The cast relies on the enum values running from 0 to kCount - 1
    // without gaps.
    static const auto cases = [] {
        std::array<VeskLanguage, kCount> all;
        for (std::size_t i = 0; i < kCount; ++i) all[i] = VeskLanguage(static_cast<Value>(i));
        return all;
    }();
    return cases;
}

std::vector<VeskLanguage> VeskLanguage::sortedCases() {
    std::vector<VeskLanguage> sorted(allCases().begin(), allCases().end());
    // ICU reports failure through this status, which must start out as success because ICU calls
    // do nothing when handed a failed one.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    if (collator && U_SUCCESS(status)) {
        // Secondary strength tells accents apart but not case.
        collator->setStrength(icu::Collator::SECONDARY);
        std::stable_sort(sorted.begin(), sorted.end(), [&](VeskLanguage a, VeskLanguage b) {
            UErrorCode compareStatus = U_ZERO_ERROR;
            const auto ea = a.englishName();
            const auto eb = b.englishName();
            return collator->compareUTF8(icu::StringPiece(ea.data(), static_cast<int32_t>(ea.size())),
                                         icu::StringPiece(eb.data(), static_cast<int32_t>(eb.size())),
                                         compareStatus) == UCOL_LESS;
        });
    } else {
        // Without a collator the names are compared as lower-cased strings, so the list is still
        // ordered, only without the locale's rules.
        std::stable_sort(sorted.begin(), sorted.end(), [](VeskLanguage a, VeskLanguage b) {
            return platform::text::toLower(a.englishName()) < platform::text::toLower(b.englishName());
        });
    }
    return sorted;
}

// Goes from the most specific rule to the least: the whole code, then the Chinese, Portuguese and
// Norwegian families, then the first part of the tag alone. "de_AT" becomes "de-AT", matches no
// whole code or family, and ends as German through its base "de".
std::optional<VeskLanguage> VeskLanguage::match(std::string_view tag) {
    std::string normalised = platform::text::trimmed(tag);
    std::replace(normalised.begin(), normalised.end(), '_', '-');
    if (normalised.empty()) return std::nullopt;

    for (const auto language : allCases()) {
        if (platform::text::equalsIgnoringCase(language.code(), normalised)) return language;
    }

    const std::string lower = platform::text::toLower(normalised);
    // Script or region decides: "zh-HK" and "zh-Hant-MO" are traditional, while "zh", "zh-SG" and
    // other tags without such a mark are simplified. Requiring the dash keeps longer codes that
    // merely begin with "zh" out.
    if (lower == "zh" || startsWith(lower, "zh-")) {
        const bool traditional = lower.find("hant") != std::string::npos || lower.find("-tw") != std::string::npos ||
                                 lower.find("-hk") != std::string::npos || lower.find("-mo") != std::string::npos;
        return VeskLanguage(traditional ? zhHant : zhHans);
    }
    // Only tags beginning with "pt-pt" select European Portuguese; plain "pt" and "pt-AO" give the
    // Brazilian form.
    if (lower == "pt" || startsWith(lower, "pt-")) return VeskLanguage(startsWith(lower, "pt-pt") ? ptPT : ptBR);
    for (const std::string_view norwegian : {"no", "nb", "nn"}) {
        // "nn-NO" is accepted, but a three-letter code such as "nob" is not, because its third
        // character is not a dash.
        if (lower == norwegian || (startsWith(lower, norwegian) && lower.size() > 2 && lower[2] == '-'))
            return VeskLanguage(nb);
    }

    // Finds the first non-empty part, so "-fr-CA" still gives "fr". A tag made only of dashes
    // leaves `base` as the whole text, which matches nothing.
    std::string_view base = lower;
    std::string_view rest = lower;
    while (!rest.empty()) {
        const auto dash = rest.find('-');
        const auto component = rest.substr(0, dash);
        if (!component.empty()) {
            base = component;
            break;
        }
        if (dash == std::string_view::npos) break;
        rest.remove_prefix(dash + 1);
    }
    // "iw" and "in" are the older codes for Hebrew and Indonesian, and some systems still report
    // them.
    if (base == "iw") return VeskLanguage(he);
    if (base == "in") return VeskLanguage(id);
    // `base` has no dash here, so codes such as "pt-BR" can't match in this loop; the family rules
    // above have already dealt with them.
    for (const auto language : allCases()) {
        if (platform::text::toLower(language.code()) == base) return language;
    }
    return std::nullopt;
}

VeskLanguage VeskLanguage::resolve(const std::vector<std::string>& tags) {
    for (const auto& tag : tags) {
        if (auto language = match(tag)) return *language;
    }
    return VeskLanguage(en);
}

std::vector<std::string> VeskLanguage::systemPreferredLanguages() {
    // The provider is copied under the lock and called after its release. Calling it while locked
    // would deadlock if it replaced the provider itself, as the mutex is not recursive.
    PreferredLanguagesProvider provider;
    {
        auto& slot = providerSlot();
        std::lock_guard lock(slot.lock);
        provider = slot.provider;
    }
    return provider ? provider() : environmentPreferredLanguages();
}

void VeskLanguage::setPreferredLanguagesProvider(PreferredLanguagesProvider provider) {
    auto& slot = providerSlot();
    std::lock_guard lock(slot.lock);
    slot.provider = std::move(provider);
}

VeskLanguage VeskLanguage::systemResolved() { return resolve(systemPreferredLanguages()); }

std::string VeskLanguage::storedPreferenceCode() {
    const auto stored = platform::UserDefaults::standard().string(std::string(kDefaultsKey));
    // A value of blanks only is trimmed to nothing and so reads as "system", just like a missing
    // one.
    std::string code = stored ? platform::text::trimmed(*stored) : std::string();
    return code.empty() ? std::string(kSystemPreferenceCode) : code;
}

bool VeskLanguage::isFollowingSystem() {
    return platform::text::equalsIgnoringCase(storedPreferenceCode(), kSystemPreferenceCode);
}

VeskLanguage VeskLanguage::current() {
    const std::string stored = storedPreferenceCode();
    if (platform::text::equalsIgnoringCase(stored, kSystemPreferenceCode)) return systemResolved();
    // The stored text goes through match() rather than fromCode(), so a value such as "pt_br"
    // still works. One that matches nothing behaves like "system" but is left in the defaults.
    if (auto language = match(stored)) return *language;
    return systemResolved();
}

void VeskLanguage::setCurrent(VeskLanguage language) {
    // The depth is copied so that the lock is free again before storing and announcing; an
    // observer may then call setCurrent() itself without blocking on it. A suppressed call skips
    // only the storing and still announces the language.
    int depth = 0;
    {
        auto& guard = persistenceGuard();
        std::lock_guard lock(guard.lock);
        depth = guard.suppressDepth;
    }
    if (depth < 1)
        platform::UserDefaults::standard().setString(std::string(kDefaultsKey), std::string(language.code()));
    announce(language);
}

void VeskLanguage::setFollowSystem() {
    // Written without looking at the suppression depth, so "system" is stored even from within a
    // follow-system body.
    platform::UserDefaults::standard().setString(std::string(kDefaultsKey), std::string(kSystemPreferenceCode));
    announce(systemResolved());
}

void VeskLanguage::applyFollowSystem(const std::function<void()>& body) {
    setFollowSystem();
    auto& guard = persistenceGuard();
    {
        std::lock_guard lock(guard.lock);
        ++guard.suppressDepth;
    }
    // Lowers the depth in a destructor, so storing is enabled again even when `body` throws.
    struct Release {
        PersistenceGuard& guard;
        ~Release() {
            std::lock_guard lock(guard.lock);
            guard.suppressDepth = std::max(0, guard.suppressDepth - 1);
        }
    } release{guard};
    if (body) body();
}

std::size_t std::hash<VeskLanguage>::operator()(VeskLanguage language) const noexcept {
    // Codes are unique in the table, so equal languages have equal hashes, as unordered containers
    // require.
    return std::hash<std::string_view>()(language.code());
}

// A stored code that matches nothing is not "system", so it yields an explicit selection of the
// language that current() falls back to.
VeskLanguageSelection VeskLanguageSelection::current() {
    if (VeskLanguage::isFollowingSystem()) return system();
    return explicitLanguage(VeskLanguage::current());
}

VeskLanguage VeskLanguageSelection::resolvedLanguage() const {
    // A system selection is resolved anew on each call and so follows later changes in the
    // system's preferred languages.
    return language_ ? *language_ : VeskLanguage::systemResolved();
}

std::size_t std::hash<VeskLanguageSelection>::operator()(const VeskLanguageSelection& selection) const noexcept {
    if (selection.isSystem()) return std::hash<std::string_view>()("system");
    return std::hash<VeskLanguage>()(*selection.language()) ^ 0x9e3779b97f4a7c15ULL;
}

// Only the concrete code is written: a value decoded from "system" is encoded as the language it
// resolved to, and the link to the system is lost.
void to_json(platform::JSON& json, const VeskLanguage& language) { json = std::string(language.code()); }

void from_json(const platform::JSON& json, VeskLanguage& language) {
    // A non-string becomes empty text and takes the first branch below, so no type error is raised
    // for it.
    const std::string text =
        json.is_string() ? platform::text::trimmed(json.get_ref<const std::string&>()) : std::string();
    if (text.empty() || platform::text::equalsIgnoringCase(text, VeskLanguage::kSystemPreferenceCode)) {
        language = VeskLanguage::systemResolved();
    } else if (auto exact = VeskLanguage::fromCode(text)) {
        // " de " is trimmed and found here, "DE" misses the case-sensitive codes and is found by
        // match(), and "xx" ends in the last branch.
        language = *exact;
    } else if (auto matched = VeskLanguage::match(text)) {
        language = *matched;
    } else {
        language = VeskLanguage::systemResolved();
    }
}
