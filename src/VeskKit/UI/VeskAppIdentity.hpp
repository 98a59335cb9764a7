/*
 * Wraps one enumerator as a small value type and ties it to text in two ways. The strict way uses
 * the raw-value table at the end: rawValue() reads a slug out, fromRawValue() reads one back, and
 * the JSON serializer relies on that pair. The loose way is resolve(), which accepts other
 * spellings and aliases, and which current() uses for the running process. Adding an application
 * means changing the enumerators, kCount and the table together.
 */
#pragma once
// The applications of the suite, each named by one stable lower-case slug:
// which application a free-form name denotes, and which one is running.
// Immutable; any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

// Holds nothing but the enumerator, so copying costs one byte. There is no default constructor: an
// identity is built from a Value, and "no application" is expressed by an empty optional.
class VeskAppIdentity {
public:
    // Unscoped, so VeskAppIdentity::glimra can be written without naming Value; that expression is
    // a Value, not yet a VeskAppIdentity. The numbers run from 0 without gaps (berrowin 0,
    // sindravel 1, abbervane 81). allCases() depends on this, as it casts each index below kCount
    // back to an enumerator; a gap would give it an identity that names no application.
    enum Value : std::uint8_t {
        berrowin,
        // Also reached by resolve() through the alias "sindra".
        sindravel,
        // Also reached by resolve() through the aliases "tessarine" and "tessarel".
        pollimar,
        brannock,
        quillance,
        marlowen,
        caskfen,
        dapplor,
        elvaron,
        // Also reached by resolve() through the alias "cassivel".
        fennimar,
        gorstal,
        hollivar,
        istrevan,
        jorvel,
        kallinor,
        lumbrey,
        morvane,
        nettlow,
        orrindal,
        pellarix,
        quimbral,
        rostivan,
        sallowin,
        tresmor,
        ulvarin,
        vellicor,
        wystane,
        yarrowel,
        zennick,
        abrovan,
        bellweft,
        corrimel,
        glimra,
        dorvique,
        evrandel,
        fallowmere,
        gessamin,
        harrowel,
        ivelline,
        jessamor,
        kestrove,
        lorrimand,
        mirrowen,
        nostravel,
        ombrevan,
        perrindal,
        quessary,
        rimbaldor,
        sarrowick,
        thistlemar,
        umbervale,
        varrindel,
        wrenlock,
        yestramon,
        zaffrel,
        albrecan,
        // Also reached by resolve() through the alias "orrimund", and in code through the constant
        // of that name.
        ambrelt,
        brisselm,
        cendrevo,
        dunvarrow,
        embrivel,
        farrowen,
        glendrift,
        hesperan,
        istolver,
        jandrevel,
        kelvindor,
        lissomar,
        marrowick,
        nimbrevan,
        oskerval,
        pimbrelow,
        quarvenel,
        rendlewick,
        solvandrel,
        tamberlow,
        ulmstrave,
        vandrevil,
        wimbrelow,
        yorvandel,
        zelmorrow,
        abbervane,
    };
    // Must equal the number of enumerators: 0 to 81 makes 82. It sizes both the array of
    // allCases() and the raw-value table, so if it stayed at 82 after an enumerator was added,
    // allCases() would leave out the last one.
    static constexpr std::size_t kCount = 82;

    // Not explicit, so an enumerator converts by itself, as in the definition of orrimund from
    // ambrelt. Being constexpr, it also lets that constant be set before any dynamic
    // initialization runs.
    constexpr VeskAppIdentity(Value value) : value_(value) {}
    // Makes switch and comparison work: no operator== is declared, so comparing two identities
    // converts both to Value and compares the numbers.
    constexpr operator Value() const { return value_; }

    // The agent-browser application's other name.
    static const VeskAppIdentity orrimund;

    // Defined in the .cpp because it reads the table specialized below, and a specialization must
    // be declared before its first use.
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exact, case-sensitive slug match.
    static std::optional<VeskAppIdentity> fromRawValue(std::string_view raw);
    // In declaration order, so the index is the enumerator's number: allCases()[2] is pollimar.
    // The array is built on the first call and shared by later ones.
    static const std::array<VeskAppIdentity, kCount>& allCases();

    // A bundle identifier, display name, process name or slug: the last
    // dot-separated piece, lower-cased without regard to locale, stripped to
    // letters, marks and digits, then matched against aliases and slugs.
    static std::optional<VeskAppIdentity> resolve(std::string_view name);
    // The running process: its desktop-file id, then the application's display
    // name, its name, and finally the executable's name. Read anew each time.
    static std::optional<VeskAppIdentity> current();

private:
    // Not const, so that identities can be assigned; no method here changes it.
    Value value_;
};

// The slugs, in declaration order.
template <> struct platform::RawValueTable<VeskAppIdentity::Value> {
    // Follows the class because it needs Value and kCount. The slugs are also the JSON form, so
    // renaming one makes data saved under the old slug fail to load.
    static constexpr platform::EnumRawValues<VeskAppIdentity::Value, VeskAppIdentity::kCount> table{{{
        {VeskAppIdentity::berrowin, "berrowin"},     {VeskAppIdentity::sindravel, "sindravel"},
        {VeskAppIdentity::pollimar, "pollimar"},     {VeskAppIdentity::brannock, "brannock"},
        {VeskAppIdentity::quillance, "quillance"},   {VeskAppIdentity::marlowen, "marlowen"},
        {VeskAppIdentity::caskfen, "caskfen"},       {VeskAppIdentity::dapplor, "dapplor"},
        {VeskAppIdentity::elvaron, "elvaron"},       {VeskAppIdentity::fennimar, "fennimar"},
        {VeskAppIdentity::gorstal, "gorstal"},       {VeskAppIdentity::hollivar, "hollivar"},
        {VeskAppIdentity::istrevan, "istrevan"},     {VeskAppIdentity::jorvel, "jorvel"},
        {VeskAppIdentity::kallinor, "kallinor"},     {VeskAppIdentity::lumbrey, "lumbrey"},
        {VeskAppIdentity::morvane, "morvane"},       {VeskAppIdentity::nettlow, "nettlow"},
        {VeskAppIdentity::orrindal, "orrindal"},     {VeskAppIdentity::pellarix, "pellarix"},
        {VeskAppIdentity::quimbral, "quimbral"},     {VeskAppIdentity::rostivan, "rostivan"},
        {VeskAppIdentity::sallowin, "sallowin"},     {VeskAppIdentity::tresmor, "tresmor"},
        {VeskAppIdentity::ulvarin, "ulvarin"},       {VeskAppIdentity::vellicor, "vellicor"},
        {VeskAppIdentity::wystane, "wystane"},       {VeskAppIdentity::yarrowel, "yarrowel"},
        {VeskAppIdentity::zennick, "zennick"},       {VeskAppIdentity::abrovan, "abrovan"},
        {VeskAppIdentity::bellweft, "bellweft"},     {VeskAppIdentity::corrimel, "corrimel"},
        {VeskAppIdentity::glimra, "glimra"},         {VeskAppIdentity::dorvique, "dorvique"},
        {VeskAppIdentity::evrandel, "evrandel"},     {VeskAppIdentity::fallowmere, "fallowmere"},
        {VeskAppIdentity::gessamin, "gessamin"},     {VeskAppIdentity::harrowel, "harrowel"},
        {VeskAppIdentity::ivelline, "ivelline"},     {VeskAppIdentity::jessamor, "jessamor"},
        {VeskAppIdentity::kestrove, "kestrove"},     {VeskAppIdentity::lorrimand, "lorrimand"},
        {VeskAppIdentity::mirrowen, "mirrowen"},     {VeskAppIdentity::nostravel, "nostravel"},
        {VeskAppIdentity::ombrevan, "ombrevan"},     {VeskAppIdentity::perrindal, "perrindal"},
        {VeskAppIdentity::quessary, "quessary"},     {VeskAppIdentity::rimbaldor, "rimbaldor"},
        {VeskAppIdentity::sarrowick, "sarrowick"},   {VeskAppIdentity::thistlemar, "thistlemar"},
        {VeskAppIdentity::umbervale, "umbervale"},   {VeskAppIdentity::varrindel, "varrindel"},
        {VeskAppIdentity::wrenlock, "wrenlock"},     {VeskAppIdentity::yestramon, "yestramon"},
        {VeskAppIdentity::zaffrel, "zaffrel"},       {VeskAppIdentity::albrecan, "albrecan"},
        {VeskAppIdentity::ambrelt, "ambrelt"},       {VeskAppIdentity::brisselm, "brisselm"},
        {VeskAppIdentity::cendrevo, "cendrevo"},     {VeskAppIdentity::dunvarrow, "dunvarrow"},
        {VeskAppIdentity::embrivel, "embrivel"},     {VeskAppIdentity::farrowen, "farrowen"},
        {VeskAppIdentity::glendrift, "glendrift"},   {VeskAppIdentity::hesperan, "hesperan"},
        {VeskAppIdentity::istolver, "istolver"},     {VeskAppIdentity::jandrevel, "jandrevel"},
        {VeskAppIdentity::kelvindor, "kelvindor"},   {VeskAppIdentity::lissomar, "lissomar"},
        {VeskAppIdentity::marrowick, "marrowick"},   {VeskAppIdentity::nimbrevan, "nimbrevan"},
        {VeskAppIdentity::oskerval, "oskerval"},     {VeskAppIdentity::pimbrelow, "pimbrelow"},
        {VeskAppIdentity::quarvenel, "quarvenel"},   {VeskAppIdentity::rendlewick, "rendlewick"},
        {VeskAppIdentity::solvandrel, "solvandrel"}, {VeskAppIdentity::tamberlow, "tamberlow"},
        {VeskAppIdentity::ulmstrave, "ulmstrave"},   {VeskAppIdentity::vandrevil, "vandrevil"},
        {VeskAppIdentity::wimbrelow, "wimbrelow"},   {VeskAppIdentity::yorvandel, "yorvandel"},
        {VeskAppIdentity::zelmorrow, "zelmorrow"},   {VeskAppIdentity::abbervane, "abbervane"},
    }}};
};

// Coded as the raw-value string; the type has no default value, hence the serializer.
template <> struct nlohmann::adl_serializer<VeskAppIdentity> {
    static void to_json(platform::JSON& json, const VeskAppIdentity& value);
    // Returns the identity instead of filling one in, the form nlohmann offers for types without a
    // default constructor. Throws JSONError for a string that is not an exact slug.
    static VeskAppIdentity from_json(const platform::JSON& json);
};
