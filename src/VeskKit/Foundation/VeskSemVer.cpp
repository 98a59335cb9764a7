/*
 * Parses, compares and bumps three-part versions and checks whether a step between two of them is
 * allowed. The transition check rests on bumping: it computes the one permitted successor and
 * compares, and only on a mismatch works out which error fits. Text parsing accepts non-negative
 * 64-bit components, but JSON decoding can bring in negative ones, which the arithmetic has to
 * allow for. Policy and format errors are built by named factories that keep the versions involved
 * next to the message.
 */
#include "VeskKit/Foundation/VeskSemVer.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <utility>

#include "Platform/Text.hpp"

namespace {

constexpr std::int64_t kMaxComponent = std::numeric_limits<std::int64_t>::max();

// An optional sign then decimal digits, non-negative and within 64 bits.
std::optional<std::int64_t> parseComponent(std::string_view text) {
    // The sign is taken off by hand so that "+5" gives 5 and "-0" gives 0, while "-1" is turned
    // down after conversion.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // from_chars accepts a minus sign itself, so without this check "+-5" would get through to it.
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches values too large for 64 bits: 9223372036854775807 is accepted, 9223372036854775808
    // is not.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative && value != 0) return std::nullopt;
    return value;
}

// Compares before adding because signed overflow is undefined behaviour. The version and kind
// serve only the error message.
std::int64_t increment(std::int64_t value, const VeskSemVer& version, VeskVersionBumpKind kind) {
    if (value == kMaxComponent) throw VeskSemVerError::componentOverflow(version.description(), kind);
    return value + 1;
}

// The difference of two 64-bit values may not fit in 64 bits, for example the largest value minus
// -1, so it is taken in 128 bits.
bool aheadByTwoOrMore(std::int64_t to, std::int64_t from) {
    return static_cast<__int128>(to) - static_cast<__int128>(from) >= 2;
}

} // namespace

void to_json(platform::JSON& json, VeskVersionBumpKind kind) { json = std::string(platform::rawValue(kind)); }

void from_json(const platform::JSON& json, VeskVersionBumpKind& kind) {
    const auto raw = platform::json::asString(json, "bump kind");
    const auto parsed = platform::enumFromRawValue<VeskVersionBumpKind>(raw);
    if (!parsed) throw platform::JSONError("unknown bump kind '" + raw + "'");
    kind = *parsed;
}

VeskSemVer::VeskSemVer(std::int64_t major, std::int64_t minor, std::int64_t patch)
    : major(major < 0 ? 0 : major), minor(minor < 0 ? 0 : minor), patch(patch < 0 ? 0 : patch) {}

std::optional<VeskSemVer> VeskSemVer::parsing(std::string_view text) {
    std::string trimmed = platform::text::trimmed(text);
    // A view into `trimmed`, which therefore has to stay alive and unchanged until the loop is
    // done.
    std::string_view rest = trimmed;
    // Only one letter is dropped; in "vv1.2.3" the second one then fails as a digit.
    if (!rest.empty() && (rest.front() == 'v' || rest.front() == 'V')) rest.remove_prefix(1);

    std::array<std::int64_t, 3> parts{};
    std::size_t count = 0;
    std::size_t start = 0;
    // Each pass takes the piece up to the next dot. "1.2.3" gives 1, 2, 3 and leaves at the
    // missing dot; "1..3" fails on its empty piece, "1.2.3-beta" on "3-beta".
    while (true) {
        const std::size_t dot = rest.find('.', start);
        const std::string_view piece =
            rest.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (count == parts.size()) return std::nullopt;
        const auto value = parseComponent(piece);
        if (!value) return std::nullopt;
        parts[count++] = *value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Catches too few pieces: "1.2" leaves the loop with a count of 2.
    if (count != parts.size()) return std::nullopt;
    return VeskSemVer(parts[0], parts[1], parts[2]);
}

VeskSemVer VeskSemVer::parse(std::string_view text) {
    if (auto version = parsing(text)) return *version;
    throw VeskSemVerError::invalidFormat(std::string(text));
}

// Components below the raised one restart at 0: 1.2.3 becomes 1.2.4, 1.3.0 or 2.0.0 for patch,
// minor and major. A build step leaves the version as it is.
VeskSemVer VeskSemVer::bumped(VeskVersionBumpKind kind) const {
    switch (kind) {
    case VeskVersionBumpKind::build: return *this;
    case VeskVersionBumpKind::patch: return VeskSemVer(major, minor, increment(patch, *this, kind));
    case VeskVersionBumpKind::minor: return VeskSemVer(major, increment(minor, *this, kind), 0);
    case VeskVersionBumpKind::major: return VeskSemVer(increment(major, *this, kind), 0, 0);
    }
    return *this;
}

void VeskSemVer::validateTransition(const VeskSemVer& from, const VeskSemVer& to, VeskVersionBumpKind kind) {
    // The defaulted comparison goes through major, minor and patch as numbers, so 1.10.0 ranks
    // above 1.9.5. Testing this first means the checks below deal only with an equal or higher
    // target.
    if (to < from) throw VeskSemVerError::downgradeNotAllowed(from.description(), to.description());
    // bumped can throw componentOverflow itself, so that error may also come out of this check.
    if (to == from.bumped(kind)) return;
    // Only the highest component that differs counts. From 1.2.3, a target of 1.4.0 is a
    // multi-step jump, whereas 2.5.0 is only one major ahead and ends in the mismatch error below.
    const bool multiStep = aheadByTwoOrMore(to.major, from.major) ||
                           (to.major == from.major && aheadByTwoOrMore(to.minor, from.minor)) ||
                           (to.major == from.major && to.minor == from.minor && aheadByTwoOrMore(to.patch, from.patch));
    if (multiStep) throw VeskSemVerError::multiStepJumpBlocked(from.description(), to.description());
    // Also covers the same version when a patch, minor or major step was requested.
    throw VeskSemVerError::unexpectedBumpKind(kind, from.description(), to.description());
}

std::string VeskSemVer::description() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

void to_json(platform::JSON& json, const VeskSemVer& version) {
    json = platform::JSON::object();
    json["major"] = version.major;
    json["minor"] = version.minor;
    json["patch"] = version.patch;
}

void from_json(const platform::JSON& json, VeskSemVer& version) {
    // Decoded values are kept as they are, negative ones included.
    version.major = platform::json::asInt64(platform::json::require(json, "major"), "major");
    version.minor = platform::json::asInt64(platform::json::require(json, "minor"), "minor");
    version.patch = platform::json::asInt64(platform::json::require(json, "patch"), "patch");
}

// Private, so errors are made through the factories below. `text` becomes the what() message; the
// offending input or version goes into `from`.
VeskSemVerError::VeskSemVerError(Case errorCase, std::string text, std::string from, std::string to,
                                 std::optional<VeskVersionBumpKind> kind)
    : std::runtime_error(std::move(text)), case_(errorCase), from_(std::move(from)), to_(std::move(to)), kind_(kind) {}

VeskSemVerError VeskSemVerError::invalidFormat(std::string text) {
    // The message has to be complete before the text is moved into the error; the other factories
    // keep the same order.
    std::string message = "Invalid SemVer 2.0.0 string: '" + text + "' (expected MAJOR.MINOR.PATCH).";
    return VeskSemVerError(Case::invalidFormat, std::move(message), std::move(text), {}, std::nullopt);
}

VeskSemVerError VeskSemVerError::downgradeNotAllowed(std::string from, std::string to) {
    std::string message = "Version downgrade blocked: " + from + " -> " + to + ".";
    return VeskSemVerError(Case::downgradeNotAllowed, std::move(message), std::move(from), std::move(to), std::nullopt);
}

VeskSemVerError VeskSemVerError::multiStepJumpBlocked(std::string from, std::string to) {
    std::string message = "Multi-step version jump blocked by Tavrel policy: " + from + " -> " + to +
                          ". Only +1 increments are permitted.";
    return VeskSemVerError(Case::multiStepJumpBlocked, std::move(message), std::move(from), std::move(to),
                           std::nullopt);
}

VeskSemVerError VeskSemVerError::unexpectedBumpKind(VeskVersionBumpKind expected, std::string from, std::string to) {
    std::string message = "Transition " + from + " -> " + to + " does not match requested '" +
                          std::string(platform::rawValue(expected)) + "' bump.";
    return VeskSemVerError(Case::unexpectedBumpKind, std::move(message), std::move(from), std::move(to), expected);
}

// There is no target version here, so `to` stays empty and `from` holds the version that could not
// be raised.
VeskSemVerError VeskSemVerError::componentOverflow(std::string version, VeskVersionBumpKind kind) {
    std::string message = "Version " + version + " cannot take a '" + std::string(platform::rawValue(kind)) +
                          "' bump: the component is at its largest value.";
    return VeskSemVerError(Case::componentOverflow, std::move(message), std::move(version), {}, kind);
}
