#pragma once
// What a screen recording shows: a whole display, a rectangle of one display
// (in that display's own point coordinates), or one window.

#include <cstdint>
#include <optional>
#include <variant>

#include "GlimraCore/Model/Geometry.hpp"

struct RecordingTarget {
    struct Display {
        // Nothing leaves the choice of display to the capture service.
        std::optional<std::uint32_t> displayID;
        bool operator==(const Display&) const = default;
    };
    struct Region {
        GlimraRect localRect;
        std::uint32_t displayID = 0;
        bool operator==(const Region&) const = default;
    };
    struct Window {
        std::uint32_t windowID = 0;
        bool operator==(const Window&) const = default;
    };

    std::variant<Display, Region, Window> value;

    static RecordingTarget display(std::optional<std::uint32_t> displayID = std::nullopt) {
        return {Display{displayID}};
    }
    static RecordingTarget region(GlimraRect localRect, std::uint32_t displayID) {
        return {Region{localRect, displayID}};
    }
    static RecordingTarget window(std::uint32_t windowID) { return {Window{windowID}}; }

    bool operator==(const RecordingTarget&) const = default;
};
