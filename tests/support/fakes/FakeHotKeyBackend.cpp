#include "support/fakes/FakeHotKeyBackend.hpp"

#include <algorithm>

namespace testsupport {

FakeHotKeyBackend::FakeHotKeyBackend(platform::HotKeyBackend& inner) : inner_(&inner) {
    innerToken_ = inner_->installPressHandler([this](platform::HotKeyID id) {
        const std::int32_t status = dispatchPress(id);
        if (onPressHandled) onPressHandled();
        return status;
    });
}

FakeHotKeyBackend::~FakeHotKeyBackend() {
    if (inner_) inner_->removePressHandler(innerToken_);
}

std::optional<platform::HotKeyUnavailable> FakeHotKeyBackend::unavailableReason() const {
    if (reason) return reason;
    return inner_ ? inner_->unavailableReason() : std::nullopt;
}

bool FakeHotKeyBackend::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, platform::HotKeyID id) {
    if (refusedKeys.count(keyCode)) return false;
    if (inner_ && !inner_->registerHotKey(keyCode, modifiers, id)) return false;
    live.push_back(id);
    return true;
}

void FakeHotKeyBackend::unregisterHotKey(platform::HotKeyID id) {
    if (inner_) inner_->unregisterHotKey(id);
    std::erase(live, id);
    released.push_back(id.id);
}

} // namespace testsupport
