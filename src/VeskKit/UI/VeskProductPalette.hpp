#pragma once
// Each suite application's colours: a three-stop ground gradient for window
// backgrounds and one accent. Constant values; any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QColor>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

class VeskProductPalette {
public:
    enum Value : std::uint8_t {
        deepViolet,
        deepCrimson,
        deepAmber,
        deepEmerald,
        deepCobalt,
        deepIndigo,
        deepAbyss,
        deepCoral,
        deepCyan,
    };

    struct GroundStops {
        QColor topLeft;
        QColor middle;
        QColor bottomRight;
    };
    struct RGBStop {
        double r;
        double g;
        double b;
        bool operator==(const RGBStop&) const = default;
    };

    constexpr VeskProductPalette(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<VeskProductPalette, 9>& allCases();
    // Exact, case-sensitive match of the case name.
    static std::optional<VeskProductPalette> fromRawValue(std::string_view raw);
    std::string_view rawValue() const;

    GroundStops groundStops() const;
    QColor accentColor() const;
    // The ground stops as component values rounded to three decimals.
    const std::array<RGBStop, 3>& rgbStops() const;

private:
    Value value_;
};

template <> struct platform::RawValueTable<VeskProductPalette::Value> {
    static constexpr platform::EnumRawValues<VeskProductPalette::Value, 9> table{{{
        {VeskProductPalette::deepViolet, "deepViolet"},
        {VeskProductPalette::deepCrimson, "deepCrimson"},
        {VeskProductPalette::deepAmber, "deepAmber"},
        {VeskProductPalette::deepEmerald, "deepEmerald"},
        {VeskProductPalette::deepCobalt, "deepCobalt"},
        {VeskProductPalette::deepIndigo, "deepIndigo"},
        {VeskProductPalette::deepAbyss, "deepAbyss"},
        {VeskProductPalette::deepCoral, "deepCoral"},
        {VeskProductPalette::deepCyan, "deepCyan"},
    }}};
};

// Coded as the raw-value string; the type has no default value, hence the serializer.
template <> struct nlohmann::adl_serializer<VeskProductPalette> {
    static void to_json(platform::JSON& json, const VeskProductPalette& value);
    static VeskProductPalette from_json(const platform::JSON& json);
};
