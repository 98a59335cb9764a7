#pragma once
// A window system for tests without X11: it remembers what was asked, shows
// windows through Qt as they are, and lets the test play the other side
// (the frontmost application, a refused grab, a compositor).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Platform/WindowSystem/WindowSystem.hpp"

namespace testsupport {

class FakeWindowSystem final : public platform::WindowSystem {
public:
    FakeWindowSystem();
    ~FakeWindowSystem() override;

    void setLevel(QWindow& window, platform::WindowLevel level) override { levels[&window] = level; }
    void setSticky(QWindow& window, bool sticky) override;
    void setSkipTaskbarAndPager(QWindow& window, bool skip) override;
    void showWithoutActivating(QWindow& window) override;

    std::vector<platform::Monitor> monitors() override { return monitorList; }
    void showOverlay(QWindow& window, const platform::Monitor& monitor) override;
    // Throws `refuseNextGrab` once when set.
    std::unique_ptr<platform::InputGrab> grabInput(QWindow& window) override;

    void activate(WId window) override;
    std::optional<platform::ApplicationWindow> frontmostApplication() override { return frontmost; }
    std::optional<platform::ApplicationWindow> topmostWindowOfOtherProcess() override { return topmostOther; }
    std::unique_ptr<platform::FrontmostObserver>
    observeFrontmostApplication(std::function<void(const platform::ApplicationWindow&)> changed) override;
    bool hasCompositor() override { return compositor; }

    // The test's side. A window of `ownPid` becoming frontmost is not reported.
    void bringToFront(const platform::ApplicationWindow& app);
    QWindow* grabbedWindow() const;

    std::map<const QWindow*, platform::WindowLevel> levels;
    std::set<const QWindow*> sticky, skipTaskbar, shownWithoutActivating;
    std::vector<std::pair<const QWindow*, platform::Monitor>> overlays;
    std::vector<WId> activations;
    std::vector<platform::Monitor> monitorList{{"fake-0", QRect(0, 0, 1920, 1080), true}};
    std::optional<platform::ApplicationWindow> frontmost, topmostOther;
    std::optional<platform::GrabError> refuseNextGrab;
    std::int64_t ownPid = 0;
    bool compositor = true;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::map<WId, platform::ApplicationWindow> seen_; // brought to the front once
};

} // namespace testsupport
