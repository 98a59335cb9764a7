#include "GlimraCore/Model/AnnotationTool.hpp"

#include "VeskKit/Localization/VeskText.hpp"

std::string title(AnnotationTool tool, VeskLanguage language) {
    using T = AnnotationTool;
    switch (tool) {
    case T::arrow: return veskText("Arrow", "Ok", language);
    case T::rectangle: return veskText("Box", "Kutu", language);
    case T::filledBox: return veskText("Fill", "Dolgu", language);
    case T::ellipse: return veskText("Ellipse", "Elips", language);
    case T::freehand: return veskText("Pen", "Kalem", language);
    case T::highlighter: return veskText("Marker", "Fosforlu", language);
    case T::spotlight: return veskText("Spotlight", "Odak", language);
    case T::blurRedact: return veskText("Blur", "Bulanık", language);
    case T::solidRedact: return veskText("Blackout", "Karart", language);
    case T::loupe: return veskText("Loupe", "Büyüteç", language);
    case T::stepBadge: return veskText("Step", "Adım", language);
    case T::text: return veskText("Text", "Metin", language);
    }
    return {};
}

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
    return {};
}
