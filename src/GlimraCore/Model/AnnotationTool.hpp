/*
 * Declares the tool enumeration and its two lookups, and pairs each tool with the text that stands
 * for it in JSON.
 */
#pragma once
// The twelve annotation tools of the screenshot editor, in tool-strip order.

#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class AnnotationTool {
    arrow,
    rectangle,
    filledBox,
    ellipse,
    freehand,
    highlighter,
    spotlight,
    blurRedact,
    solidRedact,
    loupe,
    stepBadge,
    text,
};

namespace glimra {

std::string title(AnnotationTool tool, VeskLanguage language);
std::string_view symbolName(AnnotationTool tool);

} // namespace glimra

template <> struct platform::RawValueTable<AnnotationTool> {
    using T = AnnotationTool;
    // The count must match the number of rows, so a new tool needs both a row and a higher count.
    // The texts are written out separately from the enumerators: renaming an enumerator alone
    // leaves its text, and data already written with it, unchanged.
    static constexpr EnumRawValues<T, 12> table{{{
        {T::arrow, "arrow"},
        {T::rectangle, "rectangle"},
        {T::filledBox, "filledBox"},
        {T::ellipse, "ellipse"},
        {T::freehand, "freehand"},
        {T::highlighter, "highlighter"},
        {T::spotlight, "spotlight"},
        {T::blurRedact, "blurRedact"},
        {T::solidRedact, "solidRedact"},
        {T::loupe, "loupe"},
        {T::stepBadge, "stepBadge"},
        {T::text, "text"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(AnnotationTool)
