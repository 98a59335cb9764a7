/*
 * Simulates focus, input grabs and window hints, keeping them as plain data for the test. Grabs
 * and frontmost observers are handed out as separate objects that hold the common state jointly
 * with the window system, so they can be destroyed in either order. A test calls bringToFront() to
 * play a focus change, which reaches the registered observers, whereas activate() changes the
 * frontmost window without telling them.
 */
#include "support/fakes/FakeWindowSystem.hpp"

#include <algorithm>

#include <QPointer>

namespace testsupport {

// The state common to the window system, its grabs and its observers.
struct FakeWindowSystem::Shared {
    // Identifies the grab in force; it is compared by address and not dereferenced.
    const void* currentGrab = nullptr;
    QPointer<QWindow> grabbed;
    std::vector<std::function<void(const platform::ApplicationWindow&)>*> observers;
    WId lastReported = 0;
};

namespace {

// A grab counts as held only while it is the current one. A newer grab replaces it, after which
// isHeld() is false and releasing the older one changes nothing.
class FakeGrab final : public platform::InputGrab {
public:
    FakeGrab(std::shared_ptr<FakeWindowSystem::Shared> shared, QWindow& window) : shared_(std::move(shared)) {
        shared_->currentGrab = this;
        shared_->grabbed = &window;
        // Receiver for the connections below: it dies with the grab, which disconnects the lambdas
        // that hold the grab's address.
        watcher_ = std::make_unique<QObject>();
        QObject::connect(&window, &QWindow::visibleChanged, watcher_.get(), [this](bool visible) {
            if (!visible) release();
        });
        QObject::connect(&window, &QObject::destroyed, watcher_.get(), [this] { release(); });
    }
    ~FakeGrab() override { release(); }
    void release() override {
        // Makes repeated releases harmless and keeps a replaced grab from ending its successor.
        if (shared_->currentGrab != this) return;
        shared_->currentGrab = nullptr;
        shared_->grabbed = nullptr;
    }
    bool isHeld() const override { return shared_->currentGrab == this; }

private:
    std::shared_ptr<FakeWindowSystem::Shared> shared_;
    std::unique_ptr<QObject> watcher_;
};

// Registers the address of its own callback for as long as it lives, so the object must not move;
// the heap allocation in observeFrontmostApplication() keeps it in place.
class FakeObserver final : public platform::FrontmostObserver {
public:
    FakeObserver(std::shared_ptr<FakeWindowSystem::Shared> shared,
                 std::function<void(const platform::ApplicationWindow&)> changed)
        : shared_(std::move(shared)), changed_(std::move(changed)) {
        shared_->observers.push_back(&changed_);
    }
    ~FakeObserver() override { std::erase(shared_->observers, &changed_); }

private:
    std::shared_ptr<FakeWindowSystem::Shared> shared_;
    std::function<void(const platform::ApplicationWindow&)> changed_;
};

} // namespace

FakeWindowSystem::FakeWindowSystem() : shared_(std::make_shared<Shared>()) {}
FakeWindowSystem::~FakeWindowSystem() = default;

void FakeWindowSystem::setSticky(QWindow& window, bool on) {
    if (on)
        sticky.insert(&window);
    else
        sticky.erase(&window);
}

void FakeWindowSystem::setSkipTaskbarAndPager(QWindow& window, bool skip) {
    if (skip)
        skipTaskbar.insert(&window);
    else
        skipTaskbar.erase(&window);
}

void FakeWindowSystem::showWithoutActivating(QWindow& window) {
    shownWithoutActivating.insert(&window);
    window.show();
}

void FakeWindowSystem::showOverlay(QWindow& window, const platform::Monitor& monitor) {
    overlays.emplace_back(&window, monitor);
    // A level set earlier through setLevel() is kept.
    if (!levels.contains(&window)) levels[&window] = platform::WindowLevel::overlay;
    window.setGeometry(monitor.geometry);
    window.show();
}

std::unique_ptr<platform::InputGrab> FakeWindowSystem::grabInput(QWindow& window) {
    if (refuseNextGrab) {
        // Copied out and cleared before the throw, so exactly one grab fails and the next one can
        // succeed.
        const auto error = *refuseNextGrab;
        refuseNextGrab.reset();
        throw error;
    }
    // X11 likewise refuses to grab for a window that is not viewable.
    if (!window.isVisible())
        throw platform::GrabError(platform::GrabError::Device::keyboard, platform::GrabError::Reason::notViewable);
    return std::make_unique<FakeGrab>(shared_, window);
}

void FakeWindowSystem::activate(WId window) {
    activations.push_back(window);
    // As on X11, the activated window has the focus afterwards.
    const auto known = seen_.find(window);
    // A window brought to the front before returns with its full details; an unknown one carries
    // just its id.
    frontmost = known != seen_.end() ? known->second : platform::ApplicationWindow{window, 0, {}, {}};
}

std::unique_ptr<platform::FrontmostObserver>
FakeWindowSystem::observeFrontmostApplication(std::function<void(const platform::ApplicationWindow&)> changed) {
    return std::make_unique<FakeObserver>(shared_, std::move(changed));
}

void FakeWindowSystem::bringToFront(const platform::ApplicationWindow& app) {
    // As on X11: our own windows and the window reported last are not news.
    frontmost = app;
    seen_[app.window] = app;
    // Our own windows leave lastReported alone: after A, our window, then A again, A is reported
    // once.
    if (app.pid == ownPid || app.window == shared_->lastReported) return;
    shared_->lastReported = app.window;
    // Iterates over a copy, so an observer added by a callback does not disturb the loop and first
    // hears the next change.
    const auto observers = shared_->observers;
    for (auto* observer : observers)
        if (*observer) (*observer)(app);
}

QWindow* FakeWindowSystem::grabbedWindow() const { return shared_->currentGrab ? shared_->grabbed.data() : nullptr; }

} // namespace testsupport
