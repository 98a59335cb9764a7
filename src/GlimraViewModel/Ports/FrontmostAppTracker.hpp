#pragma once
// Which other application was in front: the view model remembers the last
// one so that focus can go back to it after an overlay closes. Wraps the
// window system's frontmost query and its change observer and leaves out
// this process's own windows. GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "Platform/WindowSystem/WindowSystem.hpp"

// An application as the window system names it: its process, WM_CLASS and
// the window that represents it.
using FrontmostApp = platform::ApplicationWindow;

class FrontmostAppTracker {
public:
    virtual ~FrontmostAppTracker() = default;

    // The application in front when it is not this process; nothing otherwise.
    virtual std::optional<FrontmostApp> frontmostOtherApp() = 0;
    // The active window when it is one of this process's; nothing otherwise.
    virtual std::optional<FrontmostApp> frontmostOwnWindow() = 0;
    // The topmost visible window of another process.
    virtual std::optional<FrontmostApp> topmostVisibleOtherApp() = 0;
    // Calls `changed` whenever another application becomes the active one,
    // until the returned token is dropped.
    virtual std::unique_ptr<platform::FrontmostObserver>
    observeActivations(std::function<void(const FrontmostApp&)> changed) = 0;
    // Asks the window manager to bring `app` to the front.
    virtual void activate(const FrontmostApp& app) = 0;
    // True when the process of `app` has ended since the tracker saw it (its
    // pid gone, or reused by a process that started later).
    virtual bool hasTerminated(const FrontmostApp& app) = 0;
};

// The tracker over a window system; `ownPid` is this process.
class WindowSystemFrontmostTracker final : public FrontmostAppTracker {
public:
    // A process's start time, nothing when no such process runs; by default
    // read from /proc/<pid>/stat.
    using ProcessStartTime = std::function<std::optional<std::uint64_t>(std::int64_t pid)>;

    WindowSystemFrontmostTracker(platform::WindowSystem& windowSystem, std::int64_t ownPid,
                                 ProcessStartTime startTime = procStartTime);

    std::optional<FrontmostApp> frontmostOtherApp() override;
    std::optional<FrontmostApp> frontmostOwnWindow() override;
    std::optional<FrontmostApp> topmostVisibleOtherApp() override;
    std::unique_ptr<platform::FrontmostObserver>
    observeActivations(std::function<void(const FrontmostApp&)> changed) override;
    void activate(const FrontmostApp& app) override;
    bool hasTerminated(const FrontmostApp& app) override;

    static std::optional<std::uint64_t> procStartTime(std::int64_t pid);

private:
    // Notes the start time of the process behind `app` when first seen.
    std::optional<FrontmostApp> seen(std::optional<FrontmostApp> app);

    bool isOwn(const FrontmostApp& app) const { return app.pid != 0 && app.pid == ownPid_; }

    platform::WindowSystem& windowSystem_;
    std::int64_t ownPid_;
    ProcessStartTime startTime_;
    std::map<std::pair<std::int64_t, WId>, std::optional<std::uint64_t>> startTimes_;
};
