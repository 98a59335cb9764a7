#pragma once
// What a piece of feedback is about. The raw value is also its wire value.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "VeskKit/Localization/VeskLanguage.hpp"

enum class VeskFeedbackKind { bug, feature, newApp, general };

inline constexpr std::array<VeskFeedbackKind, 4> kAllVeskFeedbackKinds{
    VeskFeedbackKind::bug, VeskFeedbackKind::feature, VeskFeedbackKind::newApp, VeskFeedbackKind::general};

namespace vesk {

// "bug", "feature", "new_app", "general".
std::string_view rawValue(VeskFeedbackKind kind);
std::optional<VeskFeedbackKind> veskFeedbackKind(std::string_view raw);
// The name of the kind's symbol image.
std::string_view symbolName(VeskFeedbackKind kind);
std::string title(VeskFeedbackKind kind, VeskLanguage language);

} // namespace vesk
