#pragma once
// Plain MAJOR.MINOR.PATCH versions: strict parsing, ordering, bumping and the
// release policy that allows only single +1 steps. Value types, any thread.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

enum class VeskVersionBumpKind { build, patch, minor, major };

template <> struct platform::RawValueTable<VeskVersionBumpKind> {
    static constexpr platform::EnumRawValues<VeskVersionBumpKind, 4> table{{{
        {VeskVersionBumpKind::build, "build"},
        {VeskVersionBumpKind::patch, "patch"},
        {VeskVersionBumpKind::minor, "minor"},
        {VeskVersionBumpKind::major, "major"},
    }}};
};

namespace vesk {} // namespace vesk

void to_json(platform::JSON& json, VeskVersionBumpKind kind);
void from_json(const platform::JSON& json, VeskVersionBumpKind& kind);

struct VeskSemVer {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    VeskSemVer() = default;
    // Negative components become 0.
    VeskSemVer(std::int64_t major, std::int64_t minor, std::int64_t patch);

    // Trims blanks, drops one leading "v"/"V", then needs exactly three
    // non-negative decimal components. Nothing when the text does not parse.
    static std::optional<VeskSemVer> parsing(std::string_view text);
    // The same parse; throws VeskSemVerError::invalidFormat.
    static VeskSemVer parse(std::string_view text);

    // One step of `kind`. Throws VeskSemVerError::componentOverflow when the
    // component to increase already holds the largest 64-bit value.
    VeskSemVer bumped(VeskVersionBumpKind kind) const;
    // Returns normally when `to` is exactly one `kind` step after `from`
    // (or the same version for `build`); throws VeskSemVerError otherwise.
    static void validateTransition(const VeskSemVer& from, const VeskSemVer& to, VeskVersionBumpKind kind);

    std::string description() const; // "1.2.3"

    bool operator==(const VeskSemVer&) const = default;
    std::strong_ordering operator<=>(const VeskSemVer&) const = default;
};

void to_json(platform::JSON& json, const VeskSemVer& version);
void from_json(const platform::JSON& json, VeskSemVer& version);

// The release-policy and parse errors; descriptions are English only.
class VeskSemVerError : public std::runtime_error {
public:
    enum class Case { invalidFormat, downgradeNotAllowed, multiStepJumpBlocked, unexpectedBumpKind, componentOverflow };

    static VeskSemVerError invalidFormat(std::string text);
    static VeskSemVerError downgradeNotAllowed(std::string from, std::string to);
    static VeskSemVerError multiStepJumpBlocked(std::string from, std::string to);
    static VeskSemVerError unexpectedBumpKind(VeskVersionBumpKind expected, std::string from, std::string to);
    static VeskSemVerError componentOverflow(std::string version, VeskVersionBumpKind kind);

    Case errorCase() const { return case_; }
    // The given text for invalidFormat, the "from" version otherwise.
    const std::string& from() const { return from_; }
    const std::string& to() const { return to_; }
    std::optional<VeskVersionBumpKind> kind() const { return kind_; }
    std::string description() const { return what(); }

    bool operator==(const VeskSemVerError& other) const {
        return case_ == other.case_ && from_ == other.from_ && to_ == other.to_ && kind_ == other.kind_;
    }

private:
    VeskSemVerError(Case errorCase, std::string text, std::string from, std::string to,
                    std::optional<VeskVersionBumpKind> kind);
    Case case_;
    std::string from_;
    std::string to_;
    std::optional<VeskVersionBumpKind> kind_;
};
