#pragma once
// Global hot keys on X11: passive key grabs on the root window through Qt's
// own xcb connection, read back by a native event filter. Every key is
// grabbed once per NumLock/CapsLock combination so the locks don't disable it.
// Key auto-repeat is dropped: one physical press is one dispatch. A key
// counts as held until its release, wherever that is reported (a window of
// ours that grabbed the keyboard meanwhile gets it), or until such a grab.
// GUI thread only (Qt calls native event filters there).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QAbstractNativeEventFilter>

#include "Platform/HotKeys/HotKeyBackend.hpp"

struct xcb_connection_t;

namespace platform {

class X11HotKeyGrabber final : public HotKeyBackend, private QAbstractNativeEventFilter {
public:
    // A grabber on the running Qt application's xcb connection; nothing when
    // Qt does not run on its xcb plugin.
    static std::unique_ptr<X11HotKeyGrabber> onQtConnection();
    ~X11HotKeyGrabber() override;

    // The X key code and modifier mask a stored key and mask stand for: the key
    // at the same physical position; Command -> Control, Option -> Alt,
    // Shift -> Shift, Control -> Super. Nothing for an unknown key or mask bit.
    struct Chord {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
        friend bool operator==(const Chord&, const Chord&) = default;
    };
    std::optional<Chord> translate(std::uint32_t keyCode, std::uint32_t modifiers) const;

    std::optional<HotKeyUnavailable> unavailableReason() const override { return std::nullopt; }
    bool registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) override;
    void unregisterHotKey(HotKeyID id) override;

private:
    X11HotKeyGrabber(xcb_connection_t* connection, std::uint32_t root);
    void readModifierMapping();
    std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers) const;
    void ungrab(const Chord& chord);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    struct Grab {
        HotKeyID id;
        Chord chord;
    };

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint16_t numLockMask_ = 0;
    std::uint16_t altMask_ = 0;
    std::uint16_t superMask_ = 0;
    std::vector<Grab> grabs_;
    std::set<std::uint8_t> keysDown_;
    std::map<std::uint8_t, std::uint32_t> lastReleaseTime_;
};

} // namespace platform
