/*
 * Lists displays and windows and takes stills of them through a backend that is created on first
 * use and then shared. Listing and capture calls run inside mapped, which turns failures into
 * GlimraError and drops a backend that has become unavailable. A capture reads the current
 * displays, turns its target into device pixels, gathers the program's own windows to leave out if
 * asked, and then grabs. The backend and the window provider are guarded by mutex_. hideOwnWindows
 * and showOwnWindows form a pair around a hidden state with its own lock, hiddenMutex_.
 */
#include "GlimraCore/Capture/ScreenCaptureService.hpp"

#include <algorithm>
#include <unistd.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"

namespace {

constexpr double kMinimumWindowWidthPoints = 80;
constexpr double kMinimumWindowHeightPoints = 60;
constexpr const char* kRegionTooSmall = "Selected region is too small.";
constexpr const char* kUnnamedApplication = "App";

// Compares the numbers exactly, whereas QRectF's own == allows for small differences.
bool sameRect(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

GlimraError mapCaptureError(const std::exception& error) {
    // An error that is already a GlimraError keeps its kind. This test has to come before the
    // general case, which would reduce it to captureFailed with a text.
    if (const auto* glimra = dynamic_cast<const GlimraError*>(&error)) return *glimra;
    if (const auto* platformError = dynamic_cast<const platform::ScreenCaptureError*>(&error)) {
        if (platformError->kind() == platform::ScreenCaptureError::Kind::windowGone)
            return GlimraError::noWindowAvailable();
        return GlimraError::captureFailed(platformError->what());
    }
    return GlimraError::captureFailed(error.what());
}

// The position counts from 0 and the title from 1, so the first display reads "Display 1
// (1920×1080)".
std::string displayTitle(std::size_t position, int width, int height) {
    return "Display " + std::to_string(position + 1) + " (" + std::to_string(width) + "×" + std::to_string(height) +
           ")";
}

// 2560 pixels at scale 1.5 are 1706.67 and give 1707 points. If the result does not fit an int,
// the pixel count stands in.
int pointLength(int pixels, double scale) { return platform::numbers::roundToInt(pixels / scale).value_or(pixels); }

} // namespace

bool CaptureDisplayInfo::operator==(const CaptureDisplayInfo& other) const {
    return id == other.id && width == other.width && height == other.height && sameRect(frame, other.frame) &&
           title == other.title;
}

bool CaptureWindowInfo::operator==(const CaptureWindowInfo& other) const {
    return id == other.id && title == other.title && appName == other.appName && sameRect(frame, other.frame);
}

ScreenCaptureService& ScreenCaptureService::shared() {
    static ScreenCaptureService instance;
    return instance;
}

// Only the factory is stored, so constructing the service does not yet create a backend.
ScreenCaptureService::ScreenCaptureService() : ScreenCaptureService(platform::makeScreenCaptureBackend) {}

ScreenCaptureService::ScreenCaptureService(BackendFactory factory) : factory_(std::move(factory)) {}

ScreenCaptureService::~ScreenCaptureService() = default;

void ScreenCaptureService::setOwnWindowsProvider(OwnWindowsProvider provider) {
    // providedOwnWindows copies the provider under the same lock, so it can be replaced while
    // another thread is listing windows.
    std::lock_guard lock(mutex_);
    ownWindowsProvider_ = std::move(provider);
}

// No permission is asked for on this path: both functions answer true without consulting the
// backend.
bool ScreenCaptureService::hasScreenRecordingPermission() const { return true; }

bool ScreenCaptureService::requestScreenRecordingPermission() { return true; }

std::shared_ptr<platform::ScreenCaptureBackend> ScreenCaptureService::backend() {
    std::lock_guard lock(mutex_);
    // If the factory throws, backend_ stays empty and the next call tries again. Callers get a
    // shared pointer, so a grab under way keeps its backend alive even when mapped drops it
    // meanwhile.
    if (!backend_) backend_ = factory_();
    return backend_;
}

// Wraps the work of a public call so that standard exceptions leave it as GlimraError. The
// handlers run from the specific to the general; std::exception placed first would catch the
// others as well.
template <typename F> auto ScreenCaptureService::mapped(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const GlimraError&) {
        throw;
    } catch (const platform::ScreenCaptureError& error) {
        if (error.kind() == platform::ScreenCaptureError::Kind::unavailable) {
            std::lock_guard lock(mutex_);
            // This call still fails, but the next one gets a new backend from the factory. The
            // lock can be taken here because the body has unwound and released the one used in
            // backend().
            backend_.reset();
        }
        throw mapCaptureError(error);
    } catch (const std::exception& error) {
        throw mapCaptureError(error);
    }
}

std::vector<CaptureDisplayGeometry> ScreenCaptureService::displayGeometry() {
    std::vector<CaptureDisplayGeometry> displays;
    // Raising the scale to at least 1 protects the divisions in pointFrame and pointLength, and
    // the clamp in the recording plan, from zero or smaller scales.
    for (const auto& monitor : backend()->monitors())
        displays.push_back({monitor.id, monitor.pixelFrame, std::max(1.0, monitor.scale)});
    return displays;
}

std::vector<std::uint32_t> ScreenCaptureService::providedOwnWindows() {
    OwnWindowsProvider provider;
    {
        std::lock_guard lock(mutex_);
        // The provider is copied under the lock and called after its release, so a slow provider,
        // or one that calls back into the service, does not run with mutex_ held.
        provider = ownWindowsProvider_;
    }
    return provider ? provider() : std::vector<std::uint32_t>{};
}

std::vector<std::uint32_t> ScreenCaptureService::ownWindowIDs() {
    std::vector<std::uint32_t> ids = providedOwnWindows();
    const std::int64_t ownPid = getpid();
    // Windows found by process id are added to the provider's, so one unknown to the provider is
    // still covered. The provider's ids are taken as they come, viewable or not.
    for (const auto& window : backend()->windows())
        if (window.viewable && window.pid == ownPid) ids.push_back(window.id);
    // unique removes only neighbouring duplicates, so the ids must be sorted first: 7, 3, 7
    // becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

ShareableTargets ScreenCaptureService::listShareableTargets() {
    return mapped([&] {
        ShareableTargets targets;
        // The displays are read once and reused for the windows below, so all frames in the result
        // are measured against the same layout.
        const auto displays = displayGeometry();
        for (std::size_t i = 0; i < displays.size(); ++i) {
            const auto& display = displays[i];
            const int width = pointLength(display.pixelFrame.width(), display.scale);
            const int height = pointLength(display.pixelFrame.height(), display.scale);
            targets.displays.push_back(
                {display.id, width, height, display.pointFrame(), displayTitle(i, width, height)});
        }

        const auto provided = providedOwnWindows();
        const std::int64_t ownPid = getpid();
        for (const auto& window : backend()->windows()) {
            if (!window.viewable || window.pid == ownPid) continue;
            // The provider can name windows that belong to another process, which the process id
            // test above lets through.
            if (std::find(provided.begin(), provided.end(), window.id) != provided.end()) continue;
            const QRectF frame = glimra::capture::pointFrameOfPixels(window.pixelFrame, displays);
            // The minimum is in points, so density matters: a 150×150 pixel window on a scale 2
            // display is 75×75 points and is left out.
            if (frame.width() < kMinimumWindowWidthPoints || frame.height() < kMinimumWindowHeightPoints) continue;
            CaptureWindowInfo info;
            info.id = window.id;
            info.appName = window.appName.empty() ? kUnnamedApplication : window.appName;
            info.title = platform::text::trimmed(window.title);
            info.frame = frame;
            // The title has been trimmed, so one made only of spaces counts as empty. An ordinary
            // window without a title is kept and listed under its application's name.
            if (info.title.empty()) {
                // The desktop and panels without a name are the system's own surfaces.
                if (window.systemSurface) continue;
                info.title = info.appName;
            }
            targets.windows.push_back(std::move(info));
        }
        return targets;
    });
}

QImage ScreenCaptureService::captureDisplay(std::optional<std::uint32_t> displayID, bool showsCursor,
                                            bool excludeOwnWindows) {
    return mapped([&] {
        // An id that matches no display selects the first one instead of failing. The result is a
        // copy, so it outlives the temporary list.
        const auto display = glimra::capture::selectDisplay(displayGeometry(), displayID);
        if (!display) throw GlimraError::noDisplayAvailable();
        platform::GrabOptions options;
        options.showsCursor = showsCursor;
        if (excludeOwnWindows) options.hiddenWindows = ownWindowIDs();
        return backend()->grab(display->pixelFrame, options);
    });
}

std::vector<DisplayStill> ScreenCaptureService::captureDisplays(bool showsCursor, bool excludeOwnWindows) {
    return mapped([&] {
        const auto displays = displayGeometry();
        if (displays.empty()) throw GlimraError::noDisplayAvailable();
        // Uniting a null rectangle with another gives the other, so starting empty does not pull
        // the point (0, 0) into the bounds.
        QRect bounds;
        for (const auto& display : displays) bounds = bounds.united(display.pixelFrame);
        platform::GrabOptions options;
        options.showsCursor = showsCursor;
        if (excludeOwnWindows) options.hiddenWindows = ownWindowIDs();
        // One grab covers all displays, so the stills come from the same picture and not from
        // moments apart.
        const QImage screen = backend()->grab(bounds, options);
        std::vector<DisplayStill> stills;
        for (std::size_t i = 0; i < displays.size(); ++i) {
            const auto& display = displays[i];
            const int width = pointLength(display.pixelFrame.width(), display.scale);
            const int height = pointLength(display.pixelFrame.height(), display.scale);
            // The picture starts at the corner of the bounds, so each frame is shifted by it. With
            // displays at x 100 and 2020 the second is cut from x 1920. The title uses the same
            // numbering as listShareableTargets.
            stills.push_back({{display.id, width, height, display.pointFrame(), displayTitle(i, width, height)},
                              screen.copy(display.pixelFrame.translated(-bounds.topLeft()))});
        }
        return stills;
    });
}

QImage ScreenCaptureService::captureWindow(std::uint32_t windowID, bool showsCursor) {
    return mapped([&] {
        const auto windows = backend()->windows();
        const bool onScreen =
            std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.id == windowID && w.viewable; });
        // The window can still vanish between this check and the grab; a windowGone error from the
        // backend is mapped to the same noWindowAvailable.
        if (!onScreen) throw GlimraError::noWindowAvailable();
        // Only the window itself: none of ours covers it in the picture.
        platform::GrabOptions options;
        options.showsCursor = showsCursor;
        options.hiddenWindows = ownWindowIDs();
        return backend()->grabWindow(windowID, options);
    });
}

QImage ScreenCaptureService::captureRegion(QRectF localRect, std::optional<std::uint32_t> displayID, bool showsCursor,
                                           bool excludeOwnWindows) {
    return mapped([&] {
        const auto display = glimra::capture::selectDisplay(displayGeometry(), displayID);
        if (!display) throw GlimraError::noDisplayAvailable();
        // The rectangle is in points relative to the chosen display. Parts beyond its edges are
        // cut away, and the call fails only when less than 4 points remain in either direction.
        const auto clip = glimra::capture::clipRegion(localRect, display->pointFrame().size());
        if (!clip) throw GlimraError::captureFailed(kRegionTooSmall);
        platform::GrabOptions options;
        options.showsCursor = showsCursor;
        if (excludeOwnWindows) options.hiddenWindows = ownWindowIDs();
        // The picture has even sides, so it can be a pixel smaller than the region asked for.
        return backend()->grab(glimra::capture::regionPixelRect(*display, *clip), options);
    });
}

void ScreenCaptureService::hideOwnWindows() {
    // The lock is held for the whole hide, so a show cannot run in between. backend() takes mutex_
    // inside it, so hiddenMutex_ must not be requested while mutex_ is held.
    std::lock_guard lock(hiddenMutex_);
    // Hides do not nest: a second one keeps the state from the first, and a single show ends both.
    if (hiddenOwnWindows_) return;
    try {
        const auto windows = ownWindowIDs();
        // Without own windows the state stays empty, and the matching show has nothing to do.
        if (!windows.empty()) hiddenOwnWindows_ = backend()->hideWindows(windows);
    } catch (const std::exception&) {
        // Hiding is best effort: a failure is not reported, and the empty state lets a later hide
        // try again.
        hiddenOwnWindows_.reset();
    }
}

void ScreenCaptureService::showOwnWindows() {
    std::lock_guard lock(hiddenMutex_);
    if (!hiddenOwnWindows_) return;
    try {
        // The provider is asked again, so restore gets the windows it names now and not the list
        // from the time of hiding.
        hiddenOwnWindows_->restore(providedOwnWindows());
    } catch (const std::exception&) {
        // Whatever did not come back stays off; the next show maps it.
    }
    // The state is dropped even after a failed restore; otherwise the next hide would return
    // early.
    hiddenOwnWindows_.reset();
}

// Neither overload throws for a standard exception: when the displays cannot be read, the answer
// is 2, the same as for an empty display list.
double ScreenCaptureService::backingScaleFactor(std::uint32_t displayID) {
    try {
        return glimra::capture::scaleForDisplay(displayID, displayGeometry());
    } catch (const std::exception&) {
        return glimra::capture::kScaleWithoutDisplays;
    }
}

// The frame must be in points, as in the listed targets, because it is compared with the displays'
// point frames.
double ScreenCaptureService::backingScaleFactor(const QRectF& frame) {
    try {
        return glimra::capture::scaleForFrame(frame, displayGeometry());
    } catch (const std::exception&) {
        return glimra::capture::kScaleWithoutDisplays;
    }
}
