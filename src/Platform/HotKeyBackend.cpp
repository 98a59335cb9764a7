#include "Platform/HotKeyBackend.hpp"

#include <algorithm>
#include <memory>

#include "Platform/DisplaySession.hpp"
#include "Platform/X11/X11HotKeyGrabber.hpp"

namespace platform {

namespace {

// Stands in where the session has no hot-key service: every registration is refused.
class UnavailableHotKeyBackend final : public HotKeyBackend {
public:
    explicit UnavailableHotKeyBackend(HotKeyUnavailable reason) : reason_(reason) {}
    std::optional<HotKeyUnavailable> unavailableReason() const override { return reason_; }
    bool registerHotKey(std::uint32_t, std::uint32_t, HotKeyID) override { return false; }
    // Nothing can have been registered here, so there is nothing to release.
    void unregisterHotKey(HotKeyID) override {}

private:
    HotKeyUnavailable reason_;
};

std::unique_ptr<HotKeyBackend> makeSessionBackend() {
    switch (DisplaySession::current()) {
    case DisplaySession::Kind::wayland:
        return std::make_unique<UnavailableHotKeyBackend>(HotKeyUnavailable::waylandSession);
    case DisplaySession::Kind::x11:
        if (auto grabber = X11HotKeyGrabber::onQtConnection()) return grabber;
        break;
    case DisplaySession::Kind::none:
        break;
    }
    return std::make_unique<UnavailableHotKeyBackend>(HotKeyUnavailable::noX11Display);
}

} // namespace

HotKeyBackend::HandlerToken HotKeyBackend::installPressHandler(PressHandler handler) {
    // The counter only goes up, so a stale token can't remove a handler installed later.
    const HandlerToken token = nextToken_++;
    handlers_.push_back({token, std::move(handler)});
    return token;
}

// An unknown or already removed token matches nothing and leaves the list as it was.
void HotKeyBackend::removePressHandler(HandlerToken token) {
    std::erase_if(handlers_, [token](const Installed& h) { return h.token == token; });
}

std::int32_t HotKeyBackend::dispatchPress(HotKeyID id) {
    // A copy: a handler may install or remove handlers while it runs.
    const auto snapshot = handlers_;
    // Newest first: with A installed before B, B is asked first, and A only if B answers
    // kEventNotHandled. Any other answer, an error code included, ends the search and is returned.
    // Because the walk uses the copy, a handler removed during this press may still be called for
    // it.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const std::int32_t status = it->handler(id);
        if (status != kEventNotHandled) return status;
    }
    return kEventNotHandled;
}

HotKeyBackend& HotKeyBackend::forSession() {
    // Built on the first call and kept until the process exits, so the session is judged once; a
    // display that appears later is not noticed.
    static const std::unique_ptr<HotKeyBackend> backend = makeSessionBackend();
    return *backend;
}

} // namespace platform
