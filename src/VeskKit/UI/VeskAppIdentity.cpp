/*
 * Maps names to identities. Loose names go through resolve(), which cleans the text and compares
 * it whole, first with the aliases and then with the slugs. current() feeds it the process's names
 * in turn until one resolves. JSON bypasses resolve() and takes exact slugs.
 */
#include "VeskKit/UI/VeskAppIdentity.hpp"

#include <utility>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "Platform/Bundle.hpp"
#include "Platform/Text.hpp"

namespace {

struct Alias {
    std::string_view name;
    VeskAppIdentity::Value identity;
};

// Compared with cleaned text, so an entry must be lower-case and free of dots, spaces and hyphens
// to match.
constexpr Alias kAliases[] = {
    {"orrimund", VeskAppIdentity::ambrelt},  {"tessarine", VeskAppIdentity::pollimar},
    {"tessarel", VeskAppIdentity::pollimar}, {"sindra", VeskAppIdentity::sindravel},
    {"cassivel", VeskAppIdentity::fennimar},
};

// Skips empty pieces: "com.glimra." gives "glimra". A name made only of dots comes back whole.
std::string_view lastDottedPiece(std::string_view name) {
    std::string_view last;
    std::size_t start = 0;
    // The bound includes size() because a trailing dot leaves start there, where substr is still
    // valid and yields an empty piece.
    while (start <= name.size()) {
        const std::size_t dot = name.find('.', start);
        const std::string_view piece =
            name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty()) last = piece;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return last.empty() ? name : last;
}

// Letters, marks and digits of any script.
bool isAlphanumeric(UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0; }

std::string keepAlphanumerics(const std::string& utf8) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        if (isAlphanumeric(c)) kept.append(c);
        // Some code points take two UTF-16 units; stepping by one would read the second half
        // again.
        i += U16_LENGTH(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

template <std::size_t... Index>
std::array<VeskAppIdentity, sizeof...(Index)> allIdentities(std::index_sequence<Index...>) {
    // Lists all elements at once, since VeskAppIdentity has no default constructor to fill an
    // array with first.
    return {VeskAppIdentity(static_cast<VeskAppIdentity::Value>(Index))...};
}

std::optional<VeskAppIdentity> resolveIfPresent(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    return VeskAppIdentity::resolve(name.toStdString());
}

} // namespace

const VeskAppIdentity VeskAppIdentity::orrimund = VeskAppIdentity::ambrelt;

std::string_view VeskAppIdentity::rawValue() const { return platform::rawValue(value_); }

std::optional<VeskAppIdentity> VeskAppIdentity::fromRawValue(std::string_view raw) {
    const auto value = platform::enumFromRawValue<Value>(raw);
    if (!value) return std::nullopt;
    return VeskAppIdentity(*value);
}

const std::array<VeskAppIdentity, VeskAppIdentity::kCount>& VeskAppIdentity::allCases() {
    static const auto cases = allIdentities(std::make_index_sequence<kCount>());
    return cases;
}

std::optional<VeskAppIdentity> VeskAppIdentity::resolve(std::string_view name) {
    // "org.example.Tessa-Rine" becomes "Tessa-Rine", "tessa-rine", then "tessarine", which the
    // alias table turns into pollimar.
    const std::string cleaned = keepAlphanumerics(platform::text::toLower(lastDottedPiece(name)));
    for (const auto& alias : kAliases)
        if (alias.name == cleaned) return VeskAppIdentity(alias.identity);
    return fromRawValue(cleaned);
}

std::optional<VeskAppIdentity> VeskAppIdentity::current() {
    // The cast gives null without an application object or with a console one, and both GUI names
    // are then skipped. A name that is set but matches nothing also falls through to the next
    // source.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (auto found = resolveIfPresent(QGuiApplication::desktopFileName())) return found;
        if (auto found = resolveIfPresent(QGuiApplication::applicationDisplayName())) return found;
    }
    if (auto found = resolveIfPresent(QCoreApplication::applicationName())) return found;
    const auto executable = platform::Bundle::executablePath();
    if (executable.empty()) return std::nullopt;
    return resolve(executable.filename().string());
}

void nlohmann::adl_serializer<VeskAppIdentity>::to_json(platform::JSON& json, const VeskAppIdentity& value) {
    json = std::string(value.rawValue());
}

VeskAppIdentity nlohmann::adl_serializer<VeskAppIdentity>::from_json(const platform::JSON& json) {
    const auto raw = platform::json::asString(json, "app identity");
    const auto parsed = VeskAppIdentity::fromRawValue(raw);
    // Aliases and capitals are refused here: "orrimund" and "Glimra" both throw.
    if (!parsed) throw platform::JSONError("unknown application '" + raw + "'");
    return *parsed;
}
