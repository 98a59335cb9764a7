#pragma once
// The applications of the suite, each named by one stable lower-case slug:
// which application a free-form name denotes, and which one is running.
// Immutable; any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/JSON.hpp"

class VeskAppIdentity {
public:
    enum Value : std::uint8_t {
        berrowin, sindravel, pollimar, brannock, quillance, marlowen, caskfen, dapplor, elvaron, fennimar,
        gorstal, hollivar, istrevan, jorvel, kallinor, lumbrey, morvane, nettlow, orrindal, pellarix,
        quimbral, rostivan, sallowin, tresmor, ulvarin, vellicor, wystane, yarrowel, zennick, abrovan,
        bellweft, corrimel, glimra, dorvique, evrandel, fallowmere, gessamin, harrowel, ivelline, jessamor,
        kestrove, lorrimand, mirrowen, nostravel, ombrevan, perrindal, quessary, rimbaldor, sarrowick,
        thistlemar, umbervale, varrindel, wrenlock, yestramon, zaffrel, albrecan, ambrelt, brisselm,
        cendrevo, dunvarrow, embrivel, farrowen, glendrift, hesperan, istolver, jandrevel, kelvindor,
        lissomar, marrowick, nimbrevan, oskerval, pimbrelow, quarvenel, rendlewick, solvandrel, tamberlow,
        ulmstrave, vandrevil, wimbrelow, yorvandel, zelmorrow, abbervane,
    };
    static constexpr std::size_t kCount = 82;

    constexpr VeskAppIdentity(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // The agent-browser application's other name.
    static const VeskAppIdentity orrimund;

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exact, case-sensitive slug match.
    static std::optional<VeskAppIdentity> fromRawValue(std::string_view raw);
    static const std::array<VeskAppIdentity, kCount>& allCases();

    // A bundle identifier, display name, process name or slug: the last
    // dot-separated piece, lower-cased without regard to locale, stripped to
    // letters, marks and digits, then matched against aliases and slugs.
    static std::optional<VeskAppIdentity> resolve(std::string_view name);
    // The running process: its desktop-file id, then the application's display
    // name, its name, and finally the executable's name. Read anew each time.
    static std::optional<VeskAppIdentity> current();

private:
    Value value_;
};

// Coded as the raw-value string; the type has no default value, hence the serializer.
template <> struct nlohmann::adl_serializer<VeskAppIdentity> {
    static void to_json(platform::JSON& json, const VeskAppIdentity& value);
    static VeskAppIdentity from_json(const platform::JSON& json);
};
