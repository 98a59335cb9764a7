/*
 * Turns a key symbol and the held modifiers into label text. formatShortcutLabel() first decides
 * whether the key deserves a label, then keyName() looks it up among the named keys, the function
 * keys and finally the printable characters. A key that none of these cover yields no label at
 * all.
 */
#include "GlimraCore/Capture/ShortcutLabel.hpp"

#include <array>
#include <utility>

#include <QString>

#include "Platform/Text.hpp"

namespace {

constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kFirstFunctionKey = 0xffbe; // F1
constexpr std::uint32_t kLastFunctionKey = 0xffe0;  // F35
// X keysyms for other Unicode characters are this base plus the code point: 0x0100011f stands for
// U+011F.
constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;

constexpr std::array<std::pair<std::uint32_t, const char*>, 12> kNamedKeys{{
    {0xff0d, "↩"}, // Return
    {0xff8d, "↩"}, // keypad Enter
    {0xff09, "⇥"}, // Tab
    {0xfe20, "⇥"}, // Tab with Shift
    {0x0020, "Space"},
    {0xff08, "⌫"}, // BackSpace
    {kEscape, "Esc"},
    {0xff51, "←"},
    {0xff53, "→"},
    {0xff54, "↓"},
    {0xff52, "↑"},
    {0xff80, "Space"}, // keypad Space
}};

std::optional<std::string> keyName(std::uint32_t keysym) {
    // Searched before the character ranges, so 0x20 becomes "Space" and not a blank.
    for (const auto& [sym, name] : kNamedKeys)
        if (sym == keysym) return name;
    // append, not "F" + text: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
    if (keysym >= kFirstFunctionKey && keysym <= kLastFunctionKey)
        return std::string("F").append(std::to_string(keysym - kFirstFunctionKey + 1));
    char32_t character = 0;
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        character = keysym; // Latin-1 keysyms are their own code points
    else if (keysym > kUnicodeKeysymBase && keysym <= kUnicodeKeysymBase + 0x10ffff)
        character = keysym - kUnicodeKeysymBase;
    // Modifier keys pressed alone, such as 0xffe3 (left Ctrl), end up here.
    if (character == 0) return std::nullopt;
    QString text = QString::fromUcs4(&character, 1);
    // Control characters never make a label, at either end.
    while (!text.isEmpty() && text.front().category() == QChar::Other_Control) text.remove(0, 1);
    while (!text.isEmpty() && text.back().category() == QChar::Other_Control) text.chop(1);
    if (text.isEmpty()) return std::nullopt;
    return platform::text::toUpper(text.toStdString());
}

} // namespace

namespace glimra::capture {

std::optional<std::string> formatShortcutLabel(std::uint32_t keysym, const platform::KeyModifiers& modifiers) {
    // Shift alone doesn't qualify, since it is part of ordinary typing.
    if (keysym != kEscape && !modifiers.chord()) return std::nullopt;
    const auto name = keyName(keysym);
    if (!name) return std::nullopt;
    std::string label;
    const auto add = [&](bool held, const char* text) {
        if (held) label.append(text).append("+");
    };
    add(modifiers.control, "Ctrl");
    add(modifiers.alt, "Alt");
    add(modifiers.shift, "Shift");
    add(modifiers.super, "Super");
    // Ctrl and Shift with keysym 0x6b give "Ctrl+Shift+" and then "K".
    return label + *name;
}

} // namespace glimra::capture
