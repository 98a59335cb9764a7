/*
 * Turns an annotation tool into a display title or a symbol name, each through one switch over the
 * enumeration. Titles go through the shared text lookup with an English and a Turkish wording;
 * symbol names are fixed and ignore the language. Neither function keeps state or calls the other.
 */
#include "GlimraCore/Model/AnnotationTool.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace glimra {

std::string title(AnnotationTool tool, VeskLanguage language) {
    using T = AnnotationTool;
    switch (tool) {
    case T::arrow: return vesk::veskText("Arrow", "Ok", language);
    case T::rectangle: return vesk::veskText("Box", "Kutu", language);
    case T::filledBox: return vesk::veskText("Fill", "Dolgu", language);
    case T::ellipse: return vesk::veskText("Ellipse", "Elips", language);
    case T::freehand: return vesk::veskText("Pen", "Kalem", language);
    case T::highlighter: return vesk::veskText("Marker", "Fosforlu", language);
    case T::spotlight: return vesk::veskText("Spotlight", "Odak", language);
    case T::blurRedact: return vesk::veskText("Blur", "Bulanık", language);
    case T::solidRedact: return vesk::veskText("Blackout", "Karart", language);
    case T::loupe: return vesk::veskText("Loupe", "Büyüteç", language);
    case T::stepBadge: return vesk::veskText("Step", "Adım", language);
    case T::text: return vesk::veskText("Text", "Metin", language);
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return {};
}

// The views refer to string literals, so they stay valid after the call and need no copy.
std::string_view symbolName(AnnotationTool tool) {
    using T = AnnotationTool;
    switch (tool) {
    case T::arrow: return "arrow.up.right";
    case T::rectangle: return "rectangle";
    case T::filledBox: return "rectangle.fill";
    case T::ellipse: return "circle";
    case T::freehand: return "scribble.variable";
    case T::highlighter: return "highlighter";
    case T::spotlight: return "light.beacon.max.fill";
    case T::blurRedact: return "eye.slash.fill";
    case T::solidRedact: return "rectangle.inset.filled";
    case T::loupe: return "plus.magnifyingglass";
    case T::stepBadge: return "1.circle.fill";
    case T::text: return "textformat";
    }
    // This empty view has a null data pointer, so test its size before using it.
    return {};
}

} // namespace glimra
