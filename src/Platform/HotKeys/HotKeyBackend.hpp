#pragma once
// The window system's global hot-key service. Keys and modifiers are given as
// the product stores them: a virtual key code of the key's physical position
// on an ANSI keyboard, and a modifier mask (Command 256, Shift 512, Option
// 2048, Control 4096). A backend translates both to its own system.
// GUI thread only: registration, removal and the press handlers all run there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class DisplaySession;

// Why a session has no global hot keys.
enum class HotKeyUnavailable { waylandSession, noX11Display };

struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    friend bool operator==(const HotKeyID&, const HotKeyID&) = default;
};

class HotKeyBackend {
public:
    // What a press handler answers when a press is not its own.
    static constexpr std::int32_t kEventNotHandled = -9874;

    // Called inside the window system's event handling for each press of a
    // registered key, with the id it was registered under; 0 means handled.
    using PressHandler = std::function<std::int32_t(HotKeyID)>;
    using HandlerToken = std::uint64_t;

    virtual ~HotKeyBackend() = default;

    // Why global hot keys cannot work in this session, or nothing when they can.
    virtual std::optional<HotKeyUnavailable> unavailableReason() const = 0;
    // False when the system refuses the key (another client holds it, the key
    // or modifier is unknown, or the service is unavailable).
    virtual bool registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) = 0;
    // Releases a registration; an unknown id is ignored.
    virtual void unregisterHotKey(HotKeyID id) = 0;

    // Handlers are asked newest first until one answers 0.
    HandlerToken installPressHandler(PressHandler handler);
    void removePressHandler(HandlerToken token);

    // The backend of this process's session, made on first use and kept.
    static HotKeyBackend& forSession();
    // X11 on Qt's xcb connection where the session grabs keys, otherwise one
    // that refuses everything with the reason (Wayland, no display).
    static std::unique_ptr<HotKeyBackend> forDisplay(const DisplaySession& session);

protected:
    // Runs the handlers for a press; returns what the first taker answered.
    std::int32_t dispatchPress(HotKeyID id);

private:
    struct Installed {
        HandlerToken token;
        PressHandler handler;
    };
    std::vector<Installed> handlers_;
    HandlerToken nextToken_ = 1;
};

} // namespace platform
