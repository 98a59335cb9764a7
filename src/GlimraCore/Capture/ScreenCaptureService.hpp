#pragma once
// The engine's one gateway to the screen: lists the displays and windows that
// can be captured and takes still captures of a display, a window or a region
// of a display at the display's pixel density. Every failure is thrown as a
// GlimraError. It also runs one screen recording at a time, with its click
// and shortcut monitors (ScreenCaptureServiceRecording.cpp).
//
// Coordinates: display and window frames are in logical points of one space
// whose origin is the top-left corner of the whole screen, y downward; a
// display's frame keeps its pixel origin and has its pixel size divided by its
// scale. Region rectangles are in points local to their display.
//
// Thread use: every operation is synchronous and may be called from any
// thread (the application calls them from worker threads); each one queries
// the window system afresh and keeps no state between calls.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>

#include "GlimraCore/Capture/CaptureGeometry.hpp"
#include "GlimraCore/Model/RecordingConfig.hpp"
#include "GlimraCore/Model/RecordingTarget.hpp"
#include "GlimraCore/Recording/RecordingResult.hpp"
#include "GlimraCore/Recording/RecordingStatistics.hpp"

namespace platform {
class ScreenCaptureBackend;
class HiddenWindows;
} // namespace platform

struct CaptureDisplayInfo {
    std::uint32_t id = 0;
    int width = 0;  // points
    int height = 0; // points
    QRectF frame;   // points, in the one top-left space
    std::string title;

    bool operator==(const CaptureDisplayInfo& other) const;
};

struct CaptureWindowInfo {
    std::uint32_t id = 0;
    std::string title;
    std::string appName;
    QRectF frame; // points, decorations included

    bool operator==(const CaptureWindowInfo& other) const;
};

struct RecordingBackends;
struct RecordingControl;

// One display's still, as captureDisplays() returns it.
struct DisplayStill {
    CaptureDisplayInfo display;
    QImage image;
};

struct ShareableTargets {
    std::vector<CaptureDisplayInfo> displays;
    std::vector<CaptureWindowInfo> windows;
};

class ScreenCaptureService {
public:
    using BackendFactory = std::function<std::unique_ptr<platform::ScreenCaptureBackend>()>;
    using OwnWindowsProvider = std::function<std::vector<std::uint32_t>()>;

    static ScreenCaptureService& shared();

    // The session's backend, made on first use (and again after it failed or
    // lost its connection).
    ScreenCaptureService();
    explicit ScreenCaptureService(BackendFactory factory);
    ~ScreenCaptureService();
    ScreenCaptureService(const ScreenCaptureService&) = delete;
    ScreenCaptureService& operator=(const ScreenCaptureService&) = delete;

    // The application's own windows beyond those its process id marks (its
    // overlays and panels that no window manager lists). Called on the
    // capturing thread at every listing and every capture that excludes them.
    void setOwnWindowsProvider(OwnWindowsProvider provider);

    // X11 asks for no permission to read the screen.
    bool hasScreenRecordingPermission() const;
    bool requestScreenRecordingPermission();

    ShareableTargets listShareableTargets();
    // No display id, or one that no longer exists: the first display.
    QImage captureDisplay(std::optional<std::uint32_t> displayID, bool showsCursor, bool excludeOwnWindows);
    // Every display, primary first, from one grab of the screen: own windows
    // are hidden and shown again once for all of them.
    std::vector<DisplayStill> captureDisplays(bool showsCursor, bool excludeOwnWindows);
    QImage captureWindow(std::uint32_t windowID, bool showsCursor);
    QImage captureRegion(QRectF localRect, std::optional<std::uint32_t> displayID, bool showsCursor,
                         bool excludeOwnWindows);
    // Our own windows kept off the screen for a recording: hidden until
    // showOwnWindows(), which brings back those the provider still names
    // (the others were hidden or closed meanwhile). A second hide while
    // they are hidden does nothing; so does a show without a hide. Failures
    // are dropped: a window left showing is better than no recording.
    void hideOwnWindows();
    void showOwnWindows();
    // Device pixels per point of the display (the first when none matches);
    // 2 when no display can be read; never below 1.
    double backingScaleFactor(std::uint32_t displayID);

    // Recording. Any thread; clicks and shortcuts are delivered to the
    // application's main thread and logged there. The preview, audio-level
    // and failure callbacks are called on the recording's writer thread; a
    // failure (the file can't be written) ends the writing at once, and the
    // recording should be stopped.
    using PreviewCallback = std::function<void(const QImage&)>;
    using AudioLevelCallback = std::function<void(float)>;
    using FailureCallback = std::function<void(const std::string&)>;
    // Throws GlimraError (recordingAlreadyActive, before anything is made).
    void startRecording(const RecordingTarget& target, const RecordingConfig& config,
                        const std::filesystem::path& outputURL, PreviewCallback onPreviewFrame = {},
                        AudioLevelCallback onAudioLevel = {}, FailureCallback onFailure = {});
    void startRecording(const RecordingConfig& config, std::optional<std::uint32_t> displayID,
                        const std::filesystem::path& outputURL, PreviewCallback onPreviewFrame = {});
    void togglePauseRecording();
    // Logs the pointer's position (kept inside the recorded area) as a click.
    void dropLiveZoomBookmark();
    // Throws recordingNotActive when idle; idle again afterwards in any case.
    RecordingResult stopRecording();
    bool isRecording() const;
    bool isPaused() const;
    // Frames grabbed, written and dropped so far; nothing when idle.
    std::optional<RecordingStatistics> recordingStatistics() const;
    void setRecordingBackends(RecordingBackends backends);

private:
    static std::shared_ptr<RecordingControl> makeRecordingControl();

    // Shared so a backend dropped after a lost connection outlives the calls
    // still using it.
    std::shared_ptr<platform::ScreenCaptureBackend> backend();
    // Runs a capture step; failures leave as GlimraError, and a backend whose
    // connection is gone is dropped so the next call connects again.
    template <typename F> auto mapped(F&& body) -> decltype(body());
    std::vector<CaptureDisplayGeometry> displayGeometry();
    // Scale of the display a frame in points lies on.
    double backingScaleFactor(const QRectF& frame);
    // Window ids to hide: the provider's and every listed window of this process.
    std::vector<std::uint32_t> ownWindowIDs();
    std::vector<std::uint32_t> providedOwnWindows();

    std::mutex mutex_; // guards the backend pointer and the provider
    BackendFactory factory_;
    std::shared_ptr<platform::ScreenCaptureBackend> backend_;
    OwnWindowsProvider ownWindowsProvider_;
    std::shared_ptr<RecordingControl> recording_ = makeRecordingControl();
    std::mutex hiddenMutex_; // guards the windows hidden for a recording
    std::unique_ptr<platform::HiddenWindows> hiddenOwnWindows_;
};
