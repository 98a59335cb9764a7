/*
 * Checks through one table which key and modifier combinations get a shortcut label, how that
 * label is spelled, and which combinations get none.
 */
#include "GlimraCore/Capture/ShortcutLabel.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ShortcutLabel, LabelsChordsAndEscapeOnly) {
    struct Case {
        std::uint32_t keysym;
        platform::KeyModifiers modifiers;
        std::optional<std::string> label;
    };
    const platform::KeyModifiers none;
    const platform::KeyModifiers ctrl{.control = true};
    const platform::KeyModifiers ctrlShift{.control = true, .shift = true};
    const platform::KeyModifiers all{.control = true, .alt = true, .shift = true, .super = true};
    const platform::KeyModifiers shift{.shift = true};
    const platform::KeyModifiers alt{.alt = true};
    const platform::KeyModifiers super{.super = true};
    // A Latin-1 character is its own keysym, and other Unicode characters are 0x01000000 plus the
    // code point, so 0x010003b1 is U+03B1. Letters are shown in upper case, and modifiers come out
    // in the order Ctrl, Alt, Shift, Super. Escape is the one key here that is labelled without
    // Ctrl, Alt or Super; Return alone gives no label. 0x0100001b wraps the control code 0x1b and
    // is refused even with Ctrl.
    const Case cases[] = {
        {'k', ctrlShift, "Ctrl+Shift+K"}, {'4', all, "Ctrl+Alt+Shift+Super+4"},
        {0xff0d, ctrl, "Ctrl+↩"},         {0xff1b, none, "Esc"},
        {0xff1b, shift, "Shift+Esc"},     {0xff09, alt, "Alt+⇥"},
        {' ', super, "Super+Space"},      {0xff08, ctrl, "Ctrl+⌫"},
        {0xff51, ctrl, "Ctrl+←"},         {0xff52, ctrl, "Ctrl+↑"},
        {0xffc2, alt, "Alt+F5"},          {0xe9, ctrl, "Ctrl+É"},       // Latin-1 é
        {0x010003b1, ctrl, "Ctrl+Α"},                                   // Unicode keysym α
        {'a', none, std::nullopt},                                      // typing
        {'a', shift, std::nullopt},                                     // Shift alone is no chord
        {0xff0d, none, std::nullopt},     {0xffff, ctrl, std::nullopt}, // Delete has no character
        {0x0100001b, ctrl, std::nullopt},                               // a control character
    };
    for (const auto& c : cases)
        EXPECT_EQ(glimra::capture::formatShortcutLabel(c.keysym, c.modifiers), c.label) << std::hex << c.keysym;
}

} // namespace
