/*
 * Filters the window system's answers by process and remembers when each process it reports as
 * another application started. That memory, filled by seen(), lets hasTerminated() tell a process
 * still running from a later one that reuses its pid. Start times come through a replaceable
 * function, so both sides of the comparison use the same source.
 */
#include "GlimraViewModel/Ports/FrontmostAppTracker.hpp"

#include <fstream>
#include <sstream>
#include <string>

WindowSystemFrontmostTracker::WindowSystemFrontmostTracker(platform::WindowSystem& windowSystem, std::int64_t ownPid,
                                                           ProcessStartTime startTime)
    : windowSystem_(windowSystem), ownPid_(ownPid), startTime_(std::move(startTime)) {}

std::optional<std::uint64_t> WindowSystemFrontmostTracker::procStartTime(std::int64_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name in parentheses may hold spaces; fields count from
    // after its closing parenthesis (field 3 onwards). The start time is 22.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // In "42 (a b) S 1 ..." the first word read is S, field 3; after twenty reads `field` holds
    // field 22. A shorter line gives nothing.
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field)) return std::nullopt;
    }
    try {
        return std::stoull(field);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The first start time noted for a pid and window pair is kept; refreshing it would hide a reused
// pid from hasTerminated(). A failed lookup is stored too, as an empty value.
std::optional<FrontmostApp> WindowSystemFrontmostTracker::seen(std::optional<FrontmostApp> app) {
    if (app && app->pid > 0) {
        const auto key = std::make_pair(app->pid, app->window);
        if (!startTimes_.contains(key)) startTimes_[key] = startTime_(app->pid);
    }
    return app;
}

std::optional<FrontmostApp> WindowSystemFrontmostTracker::frontmostOtherApp() {
    auto app = windowSystem_.frontmostApplication();
    // A window with pid 0 is not taken as our own, so it passes here as another application.
    if (!app || isOwn(*app)) return std::nullopt;
    return seen(app);
}

std::optional<FrontmostApp> WindowSystemFrontmostTracker::frontmostOwnWindow() {
    auto app = windowSystem_.frontmostApplication();
    if (!app || !isOwn(*app)) return std::nullopt;
    return app;
}

std::optional<FrontmostApp> WindowSystemFrontmostTracker::topmostVisibleOtherApp() {
    auto app = windowSystem_.topmostWindowOfOtherProcess();
    if (!app || isOwn(*app)) return std::nullopt;
    return seen(app);
}

std::unique_ptr<platform::FrontmostObserver>
WindowSystemFrontmostTracker::observeActivations(std::function<void(const FrontmostApp&)> changed) {
    // The callback holds this tracker by pointer, so the returned token must be dropped before the
    // tracker is destroyed.
    return windowSystem_.observeFrontmostApplication([this, changed = std::move(changed)](const FrontmostApp& app) {
        if (!isOwn(app)) changed(*seen(app));
    });
}

void WindowSystemFrontmostTracker::activate(const FrontmostApp& app) {
    // Activating raises too: a window that still has the focus keeps its
    // place (below a studio that was above it).
    const auto frontmost = windowSystem_.frontmostApplication();
    // Compares windows, not processes: another window of the same application is still activated.
    if (frontmost && frontmost->window == app.window) return;
    windowSystem_.activate(app.window);
}

bool WindowSystemFrontmostTracker::hasTerminated(const FrontmostApp& app) {
    if (app.pid <= 0) return false; // the window does not tell its process
    const auto now = startTime_(app.pid);
    if (!now) return true;
    const auto known = startTimes_.find(std::make_pair(app.pid, app.window));
    // Noted 500 and now 900 means ended; 500 both times means still running. A pair never seen, or
    // noted without a start time, counts as running while its pid exists.
    return known != startTimes_.end() && known->second && *known->second != *now;
}
