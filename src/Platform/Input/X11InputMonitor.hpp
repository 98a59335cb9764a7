#pragma once
// Input monitoring on X11 through XInput2 raw events on the root window
// (XI_RawButtonPress, and XI_RawKeyPress/Release only when keys are watched),
// read on a connection and a thread of their own. The held modifiers are
// followed from the raw key presses and releases themselves, so a chord is
// told right however fast it is typed; keys without a chord are dropped on
// the monitor thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Input/InputEventMonitor.hpp"

namespace platform {

class X11InputMonitor final : public InputEventMonitor {
public:
    // Throws std::runtime_error without a display or XInput 2.
    explicit X11InputMonitor(InputMonitorHandlers handlers);
    ~X11InputMonitor() override;

    std::optional<QPoint> pointerPosition() override;

private:
    struct State;
    void run();

    std::unique_ptr<State> state_;
    std::mutex queryMutex_; // guards the query connection of pointerPosition()
    std::thread thread_;
};

} // namespace platform
