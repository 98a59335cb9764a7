#include "Platform/HotKeys/HotKeyBackend.hpp"

#include <algorithm>
#include <memory>

#include "Platform/DisplaySession.hpp"
#include "Platform/HotKeys/X11HotKeyGrabber.hpp"

namespace platform {

namespace {

// Stands in where the session has no hot-key service: every registration is refused.
class UnavailableHotKeyBackend final : public HotKeyBackend {
public:
    explicit UnavailableHotKeyBackend(HotKeyUnavailable reason) : reason_(reason) {}
    std::optional<HotKeyUnavailable> unavailableReason() const override { return reason_; }
    bool registerHotKey(std::uint32_t, std::uint32_t, HotKeyID) override { return false; }
    void unregisterHotKey(HotKeyID) override {}

private:
    HotKeyUnavailable reason_;
};

} // namespace

std::unique_ptr<HotKeyBackend> HotKeyBackend::forDisplay(const DisplaySession& session) {
    if (!session.canGrabKeys()) {
        const bool noDisplay = session.kind() == DisplaySession::Kind::none;
        return std::make_unique<UnavailableHotKeyBackend>(noDisplay ? HotKeyUnavailable::noX11Display
                                                                    : HotKeyUnavailable::waylandSession);
    }
    // The grabs live on Qt's own connection, which exists only on its xcb plugin.
    if (auto grabber = X11HotKeyGrabber::onQtConnection()) return grabber;
    return std::make_unique<UnavailableHotKeyBackend>(HotKeyUnavailable::noX11Display);
}

HotKeyBackend::HandlerToken HotKeyBackend::installPressHandler(PressHandler handler) {
    const HandlerToken token = nextToken_++;
    handlers_.push_back({token, std::move(handler)});
    return token;
}

void HotKeyBackend::removePressHandler(HandlerToken token) {
    std::erase_if(handlers_, [token](const Installed& h) { return h.token == token; });
}

std::int32_t HotKeyBackend::dispatchPress(HotKeyID id) {
    // A copy: a handler may install or remove handlers while it runs.
    const auto snapshot = handlers_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const std::int32_t status = it->handler(id);
        if (status != kEventNotHandled) return status;
    }
    return kEventNotHandled;
}

HotKeyBackend& HotKeyBackend::forSession() {
    static const std::unique_ptr<HotKeyBackend> backend = forDisplay(DisplaySession::current());
    return *backend;
}

} // namespace platform
