#pragma once
// Stands in for the window system's hot-key service. On its own it keeps the
// registrations, refuses chosen keys and lets the test press; wrapped around
// another backend (the session's) it hands registrations to it, runs its
// own handlers for that backend's presses and reports when each press was
// handled.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Platform/HotKeys/HotKeyBackend.hpp"

namespace testsupport {

class FakeHotKeyBackend final : public platform::HotKeyBackend {
public:
    FakeHotKeyBackend() = default;
    explicit FakeHotKeyBackend(platform::HotKeyBackend& inner);
    ~FakeHotKeyBackend() override;

    std::optional<platform::HotKeyUnavailable> unavailableReason() const override;
    bool registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, platform::HotKeyID id) override;
    void unregisterHotKey(platform::HotKeyID id) override;

    // A press of a registered key, as the window system would report it.
    std::int32_t press(platform::HotKeyID id) { return dispatchPress(id); }

    std::set<std::uint32_t> refusedKeys;
    std::optional<platform::HotKeyUnavailable> reason;
    std::vector<platform::HotKeyID> live;
    std::vector<std::uint32_t> released;
    // Runs after the handlers answered a press that arrived through `inner`.
    std::function<void()> onPressHandled;

private:
    platform::HotKeyBackend* inner_ = nullptr;
    HandlerToken innerToken_ = 0;
};

} // namespace testsupport
