/*
 * Keeps one row of colours per palette case and answers every colour query by looking up the row
 * at the case's enum number. Ground and accent colours are converted from hex on each call, while
 * the rounded stops are returned straight from the table. Text and JSON use the case name: reading
 * goes through fromRawValue, writing through rawValue.
 */
#include "VeskKit/UI/VeskProductPalette.hpp"

#include <string>

#include "VeskKit/UI/VeskColor.hpp"

namespace {

// Each rounded stop repeats a hex stop and must be changed with it: 0x46 is 70, and 70/255 rounds
// to 0.275.
struct PaletteData {
    VeskProductPalette::Value value;
    std::uint32_t topLeft;
    std::uint32_t middle;
    std::uint32_t bottomRight;
    std::uint32_t accent;
    std::array<VeskProductPalette::RGBStop, 3> rgbStops;
};

using P = VeskProductPalette;

// Ground stops as 0xRRGGBB; the rounded stops are kept as written for code
// that reads plain numbers.
const std::array<PaletteData, 9> kPalettes{{
    {P::deepViolet,
     0x462A7D,
     0x311F59,
     0x1D133B,
     0xA98BFF,
     {{{0.275, 0.165, 0.49}, {0.192, 0.122, 0.349}, {0.114, 0.075, 0.231}}}},
    {P::deepCrimson,
     0x7A2248,
     0x4A1634,
     0x240D1D,
     0xFF6B9D,
     {{{0.478, 0.133, 0.282}, {0.29, 0.086, 0.204}, {0.141, 0.051, 0.114}}}},
    {P::deepAmber,
     0x783C1E,
     0x4A2515,
     0x24130C,
     0xFFA95C,
     {{{0.471, 0.235, 0.118}, {0.29, 0.145, 0.082}, {0.141, 0.075, 0.047}}}},
    {P::deepEmerald,
     0x156256,
     0x103F3D,
     0x0B2124,
     0x47E6C1,
     {{{0.082, 0.384, 0.337}, {0.063, 0.247, 0.239}, {0.043, 0.129, 0.141}}}},
    {P::deepCobalt,
     0x1D4E89,
     0x16335E,
     0x0D1C38,
     0x5CC4FF,
     {{{0.114, 0.306, 0.537}, {0.086, 0.2, 0.369}, {0.051, 0.11, 0.22}}}},
    {P::deepIndigo,
     0x24347A,
     0x182356,
     0x0D1433,
     0x7CA4FF,
     {{{0.141, 0.204, 0.478}, {0.094, 0.137, 0.337}, {0.051, 0.078, 0.2}}}},
    {P::deepAbyss,
     0x1F4A5C,
     0x153445,
     0x0C1F2B,
     0x66D9EF,
     {{{0.122, 0.29, 0.361}, {0.082, 0.204, 0.271}, {0.047, 0.122, 0.169}}}},
    {P::deepCoral,
     0x6E1F63,
     0x471645,
     0x240B26,
     0xF472D0,
     {{{0.431, 0.122, 0.388}, {0.278, 0.086, 0.271}, {0.141, 0.043, 0.149}}}},
    {P::deepCyan,
     0x0D5668,
     0x0B3A4A,
     0x07202B,
     0x38E8FF,
     {{{0.051, 0.337, 0.408}, {0.043, 0.227, 0.29}, {0.027, 0.125, 0.169}}}},
}};

// Indexes by position, without a search or range check, so rows must follow the enum's order. A
// row left out would still compile: later cases would shift and the last would read as black.
const PaletteData& dataFor(VeskProductPalette::Value value) { return kPalettes[static_cast<std::size_t>(value)]; }

} // namespace

const std::array<VeskProductPalette, 9>& VeskProductPalette::allCases() {
    // Leaving a case out fails to compile, since the type has no default constructor to fill the
    // gap.
    static const std::array<VeskProductPalette, 9> cases{deepViolet, deepCrimson, deepAmber, deepEmerald, deepCobalt,
                                                         deepIndigo, deepAbyss,   deepCoral, deepCyan};
    return cases;
}

std::optional<VeskProductPalette> VeskProductPalette::fromRawValue(std::string_view raw) {
    const auto value = platform::enumFromRawValue<Value>(raw);
    if (!value) return std::nullopt;
    return VeskProductPalette(*value);
}

std::string_view VeskProductPalette::rawValue() const { return platform::rawValue(value_); }

VeskProductPalette::GroundStops VeskProductPalette::groundStops() const {
    const auto& data = dataFor(value_);
    return {vesk::veskColor(data.topLeft), vesk::veskColor(data.middle), vesk::veskColor(data.bottomRight)};
}

QColor VeskProductPalette::accentColor() const { return vesk::veskColor(dataFor(value_).accent); }

// The reference points into the constant table, so it outlives this palette object.
const std::array<VeskProductPalette::RGBStop, 3>& VeskProductPalette::rgbStops() const {
    return dataFor(value_).rgbStops;
}

// The name is written, not the enum number, so reordering the cases keeps saved JSON readable;
// renaming one does not.
void nlohmann::adl_serializer<VeskProductPalette>::to_json(platform::JSON& json, const VeskProductPalette& value) {
    json = std::string(value.rawValue());
}

// An unknown name, which fromRawValue reports as an empty optional, becomes an exception here,
// with the text quoted in its message.
VeskProductPalette nlohmann::adl_serializer<VeskProductPalette>::from_json(const platform::JSON& json) {
    const auto raw = platform::json::asString(json, "palette");
    const auto parsed = VeskProductPalette::fromRawValue(raw);
    if (!parsed) throw platform::JSONError("unknown palette '" + raw + "'");
    return *parsed;
}
