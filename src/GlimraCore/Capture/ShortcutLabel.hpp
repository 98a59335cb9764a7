#pragma once
// The label a recorded shortcut shows in the video studio: the held
// modifiers in the order Ctrl, Alt, Shift, Super, then the key, joined by
// "+" ("Ctrl+Shift+K", "Ctrl+↩"). Escape is always labelled ("Esc"); any
// other key only with Ctrl, Alt or Super held. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Input/InputEventMonitor.hpp"

namespace glimra::capture {

// `keysym` is the key's symbol without modifiers (X keysym values).
std::optional<std::string> formatShortcutLabel(std::uint32_t keysym, const platform::KeyModifiers& modifiers);

} // namespace glimra::capture
