/*
 * Hands out numeric ids for shortcuts, stores an action per id, and turns a press reported by the
 * backend into a queued call on the event loop. The constructor installs a single press handler
 * that checks the signature and posts the id. The action is looked up only when the posted call
 * runs, so an unregistration made in between still takes effect.
 */
#include "VeskKit/HotKeys/VeskGlobalHotkeyManager.hpp"

#include <QMetaObject>
#include <QObject>

#include "VeskKit/Localization/VeskText.hpp"

namespace {

std::string unavailableText(platform::HotKeyUnavailable reason, VeskLanguage language) {
    switch (reason) {
    case platform::HotKeyUnavailable::waylandSession:
        return vesk::veskText("Wayland session: global hot keys need X11 in this version",
                              "Wayland oturumu: genel kısayollar bu sürümde X11 gerektirir", language);
    case platform::HotKeyUnavailable::noX11Display: break;
    }
    // The missing-display case breaks out of the switch to reach this text.
    return vesk::veskText("No X11 display: global hot keys are unavailable",
                          "X11 ekranı yok: genel kısayollar kullanılamıyor", language);
}

} // namespace

VeskHotkeyError::VeskHotkeyError(platform::HotKeyUnavailable reason)
    : std::runtime_error(unavailableText(reason, VeskLanguage::en)), reason_(reason) {}

std::string VeskHotkeyError::description(VeskLanguage language) const { return unavailableText(reason_, language); }

VeskGlobalHotkeyManager::VeskGlobalHotkeyManager(platform::HotKeyBackend& backend)
    : backend_(backend), queueContext_(std::make_unique<QObject>()) {
    handlerToken_ = backend_.installPressHandler([this](platform::HotKeyID id) { return handlePress(id); });
}

VeskGlobalHotkeyManager::~VeskGlobalHotkeyManager() {
    // The handler captures this, so it is removed before the maps it leads to are cleared and
    // destroyed.
    backend_.removePressHandler(handlerToken_);
    unregisterAll();
}

std::optional<std::uint32_t> VeskGlobalHotkeyManager::registerHotkey(const VeskHotkeyDescriptor& descriptor,
                                                                     Action action) {
    const std::uint32_t id = nextID_++;
    if (const auto reason = backend_.unavailableReason()) throw VeskHotkeyError(*reason);
    // Nothing is stored until the backend accepts, so a refusal needs no cleanup.
    if (!backend_.registerHotKey(descriptor.keyCode, descriptor.carbonModifiers, {kSignature, id})) return std::nullopt;
    hotKeyRefs_.insert(id);
    handlers_[id] = std::move(action);
    return id;
}

void VeskGlobalHotkeyManager::unregister(std::uint32_t id) {
    if (hotKeyRefs_.erase(id)) backend_.unregisterHotKey({kSignature, id});
    handlers_.erase(id);
}

void VeskGlobalHotkeyManager::unregisterAll() {
    // The set is cleared after the loop, since erasing during iteration would invalidate the
    // iterator.
    for (std::uint32_t id : hotKeyRefs_) backend_.unregisterHotKey({kSignature, id});
    hotKeyRefs_.clear();
    handlers_.clear();
}

std::int32_t VeskGlobalHotkeyManager::handlePress(platform::HotKeyID id) {
    if (id.signature != kSignature) return platform::HotKeyBackend::kEventNotHandled;
    const std::uint32_t number = id.id;
    // Posts the id rather than the action, so handlers_ is read on the later turn.
    QMetaObject::invokeMethod(
        queueContext_.get(),
        [this, number] {
            const auto it = handlers_.find(number);
            // The shortcut was unregistered after the press was queued.
            if (it == handlers_.end()) return;
            // A copy: the action may unregister itself.
            const Action action = it->second;
            if (action) action();
        },
        Qt::QueuedConnection);
    return 0;
}
