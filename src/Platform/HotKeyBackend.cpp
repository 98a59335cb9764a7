#include "Platform/HotKeyBackend.hpp"

#include <algorithm>
#include <memory>

#include "Platform/DisplaySession.hpp"
#include "Platform/X11/X11HotKeyGrabber.hpp"

namespace platform {

namespace {

constexpr const char* kWaylandReason = "Wayland session: global hot keys need X11 in this version";
constexpr const char* kNoDisplayReason = "No X11 display: global hot keys are unavailable";

// Stands in where the session has no hot-key service: every registration is refused.
class UnavailableHotKeyBackend final : public HotKeyBackend {
public:
    explicit UnavailableHotKeyBackend(std::string reason) : reason_(std::move(reason)) {}
    std::optional<std::string> unavailableReason() const override { return reason_; }
    bool registerHotKey(std::uint32_t, std::uint32_t, HotKeyId) override { return false; }
    void unregisterHotKey(HotKeyId) override {}

private:
    std::string reason_;
};

std::unique_ptr<HotKeyBackend> makeSessionBackend() {
    switch (DisplaySession::current()) {
    case DisplaySession::Kind::wayland:
        return std::make_unique<UnavailableHotKeyBackend>(kWaylandReason);
    case DisplaySession::Kind::x11:
        if (auto grabber = X11HotKeyGrabber::onQtConnection()) return grabber;
        break;
    case DisplaySession::Kind::none:
        break;
    }
    return std::make_unique<UnavailableHotKeyBackend>(kNoDisplayReason);
}

} // namespace

HotKeyBackend::HandlerToken HotKeyBackend::installPressHandler(PressHandler handler) {
    const HandlerToken token = nextToken_++;
    handlers_.push_back({token, std::move(handler)});
    return token;
}

void HotKeyBackend::removePressHandler(HandlerToken token) {
    std::erase_if(handlers_, [token](const Installed& h) { return h.token == token; });
}

std::int32_t HotKeyBackend::dispatchPress(HotKeyId id) {
    // A copy: a handler may install or remove handlers while it runs.
    const auto snapshot = handlers_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const std::int32_t status = it->handler(id);
        if (status != kEventNotHandled) return status;
    }
    return kEventNotHandled;
}

HotKeyBackend& HotKeyBackend::forSession() {
    static const std::unique_ptr<HotKeyBackend> backend = makeSessionBackend();
    return *backend;
}

} // namespace platform
