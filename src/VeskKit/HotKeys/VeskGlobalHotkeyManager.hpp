#pragma once
// System-wide keyboard shortcuts. One manager per process registers the
// application's shortcuts with the window system's hot-key service and runs
// the matching action on a later turn of the GUI event loop, never inside the
// window system's event handling. GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "Platform/HotKeys/HotKeyBackend.hpp"
#include "VeskKit/HotKeys/VeskHotkeyDescriptor.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QObject;

// Thrown by registration when the session has no global hot-key service
// (a Wayland session, no X11 display); what() is the English text.
class VeskHotkeyError : public std::runtime_error {
public:
    explicit VeskHotkeyError(platform::HotKeyUnavailable reason);
    platform::HotKeyUnavailable reason() const { return reason_; }
    std::string description(VeskLanguage language) const;

private:
    platform::HotKeyUnavailable reason_;
};

class VeskGlobalHotkeyManager {
public:
    using Action = std::function<void()>;

    // The four characters VESK: marks every key this manager registers.
    static constexpr std::uint32_t kSignature = 0x5645534B;

    explicit VeskGlobalHotkeyManager(platform::HotKeyBackend& backend = platform::HotKeyBackend::forSession());
    // Releases every registration and the press handler.
    ~VeskGlobalHotkeyManager();
    VeskGlobalHotkeyManager(const VeskGlobalHotkeyManager&) = delete;
    VeskGlobalHotkeyManager& operator=(const VeskGlobalHotkeyManager&) = delete;

    // The registration id, or nothing when the system refuses the shortcut.
    // Every call uses up one id, refused ones included. Throws VeskHotkeyError
    // when the session has no hot-key service at all.
    std::optional<std::uint32_t> registerHotkey(const VeskHotkeyDescriptor& descriptor, Action action);
    // Unknown ids are ignored.
    void unregister(std::uint32_t id);
    // Keeps the id sequence and the press handler: registering may continue.
    void unregisterAll();

private:
    std::int32_t handlePress(platform::HotKeyID id);

    platform::HotKeyBackend& backend_;
    platform::HotKeyBackend::HandlerToken handlerToken_ = 0;
    std::uint32_t nextID_ = 1;
    std::set<std::uint32_t> hotKeyRefs_;
    std::map<std::uint32_t, Action> handlers_;
    // Queued actions are bound to this object and dropped with it.
    std::unique_ptr<QObject> queueContext_;
};
