#pragma once
// A global shortcut as stored data: the virtual key code of the key's
// position and the modifier mask (Command 256, Shift 512, Option 2048,
// Control 4096). The window-system layer translates both.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Platform/JSON.hpp"

struct VeskHotkeyDescriptor {
    std::uint32_t keyCode = 0;
    std::uint32_t carbonModifiers = 0;

    static constexpr std::uint32_t cmdShiftFlag = 768;
    static constexpr std::uint32_t cmdOptionFlag = 2304;

    friend bool operator==(const VeskHotkeyDescriptor&, const VeskHotkeyDescriptor&) = default;
};

// Both keys are required and must hold unsigned 32-bit integers; anything
// else throws platform::JSONError.
void to_json(platform::JSON& json, const VeskHotkeyDescriptor& descriptor);
void from_json(const platform::JSON& json, VeskHotkeyDescriptor& descriptor);

template <> struct std::hash<VeskHotkeyDescriptor> {
    std::size_t operator()(const VeskHotkeyDescriptor& d) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t{d.keyCode} << 32) | d.carbonModifiers);
    }
};
