#pragma once
// What a piece of feedback is about. The raw value is also its wire value.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class VeskFeedbackKind { bug, feature, newApp, general };

// The raw value is also the wire value.
template <> struct platform::RawValueTable<VeskFeedbackKind> {
    static constexpr platform::EnumRawValues<VeskFeedbackKind, 4> table{{{
        {VeskFeedbackKind::bug, "bug"},
        {VeskFeedbackKind::feature, "feature"},
        {VeskFeedbackKind::newApp, "new_app"},
        {VeskFeedbackKind::general, "general"},
    }}};
};

namespace vesk {

// The name of the kind's symbol image.
std::string_view symbolName(VeskFeedbackKind kind);
std::string title(VeskFeedbackKind kind, VeskLanguage language);

} // namespace vesk
