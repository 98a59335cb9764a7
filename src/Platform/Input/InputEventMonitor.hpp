#pragma once
// Watches the mouse and the keyboard of the whole desktop while a recording
// runs: left clicks with the pointer's position, and key chords (a key
// pressed while Ctrl, Alt or Super is held) and Escape. Plain typing is never
// reported and no key history is kept. One backend per window system behind
// this interface. Events are handed over on the monitor's own thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QPoint>

namespace platform {

struct KeyModifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool super = false;

    // Held keys that turn a key press into a shortcut (Shift alone does not).
    bool chord() const { return control || alt || super; }
    bool operator==(const KeyModifiers&) const = default;
};

struct PointerClick {
    QPoint position; // device pixels of the screen's space
    double monotonicTime = 0;
};

struct KeyChord {
    std::uint32_t keysym = 0; // the key's symbol without modifiers (X keysym values)
    KeyModifiers modifiers;
    double monotonicTime = 0;
};

struct InputMonitorHandlers {
    std::function<void(const PointerClick&)> onClick;
    // Absent: the keyboard is not watched at all.
    std::function<void(const KeyChord&)> onKeyChord;
};

class InputEventMonitor {
public:
    // Stops watching and joins the monitor thread.
    virtual ~InputEventMonitor() = default;
    // Where the pointer is now; nothing when it can't be read.
    virtual std::optional<QPoint> pointerPosition() = 0;
};

// Starts watching at once. Throws std::runtime_error when the window system
// offers no way to watch input.
std::unique_ptr<InputEventMonitor> makeInputEventMonitor(InputMonitorHandlers handlers);

} // namespace platform
