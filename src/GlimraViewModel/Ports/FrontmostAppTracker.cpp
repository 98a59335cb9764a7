#include "GlimraViewModel/Ports/FrontmostAppTracker.hpp"

WindowSystemFrontmostTracker::WindowSystemFrontmostTracker(platform::WindowSystem& windowSystem,
                                                           std::int64_t ownPid)
    : windowSystem_(windowSystem), ownPid_(ownPid) {}

std::optional<FrontmostApp> WindowSystemFrontmostTracker::frontmostOtherApp() {
    auto app = windowSystem_.frontmostApplication();
    if (!app || isOwn(*app)) return std::nullopt;
    return app;
}

std::optional<FrontmostApp> WindowSystemFrontmostTracker::topmostVisibleOtherApp() {
    auto app = windowSystem_.topmostWindowOfOtherProcess();
    if (!app || isOwn(*app)) return std::nullopt;
    return app;
}

std::unique_ptr<platform::FrontmostObserver> WindowSystemFrontmostTracker::observeActivations(
    std::function<void(const FrontmostApp&)> changed) {
    return windowSystem_.observeFrontmostApplication(
        [this, changed = std::move(changed)](const FrontmostApp& app) {
            if (!isOwn(app)) changed(app);
        });
}

void WindowSystemFrontmostTracker::activate(const FrontmostApp& app) {
    windowSystem_.activate(app.window);
}
