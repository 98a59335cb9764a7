#pragma once
// The small coloured labels of a model browser row: its price class from the
// catalog's per-million-token prices, its memory or size label and its
// capability label. Colours are named by role; the widgets map them onto the
// glass tokens. Pure; any thread.

#include <optional>
#include <string>

#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"

enum class VeskLabelTint { accent, success, warning, danger, secondary };

struct VeskRowLabel {
    std::string text;
    VeskLabelTint tint = VeskLabelTint::secondary;
    bool operator==(const VeskRowLabel&) const = default;
};

namespace vesk::ai {

// "Free · Local", "Smart · Economical", "Credits / API", "Free", "Very
// Economical" (input up to 0.35), "Economical" (up to 1.25), "Standard" (up
// to 4), "Premium".
VeskRowLabel priceLabel(const VeskUnifiedModelRowItem& row, VeskLanguage language);
// "<G>+ GB RAM" tinted by the memory fit, else the installed size, else none.
// A non-finite or out-of-range minimum shows no memory label.
std::optional<VeskRowLabel> memoryLabel(const VeskUnifiedModelRowItem& row);
std::optional<VeskRowLabel> capabilityLabel(const VeskUnifiedModelRowItem& row, VeskLanguage language);

} // namespace vesk::ai
