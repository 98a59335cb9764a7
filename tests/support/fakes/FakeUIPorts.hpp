/*
 * Replaces dialogs, overlays, panels and desktop services with objects a test can steer and
 * inspect. Calls append their arguments to public lists or overwrite public flags, and answers
 * come from public fields the test sets beforehand. Some coroutine ports wait on a one-shot value,
 * which lets a test hold an overlay open; the others answer without suspending. FakeUIPorts at the
 * end owns one of each and hands them over as a single bundle, so a test drives the view model
 * through the bundle and checks the fakes afterwards.
 */
#pragma once
// Fakes of every UI port of the studio view model, header-only so only the
// tests that use them link the view model. Overlays answer with an outcome
// the test queued; panels remember what they were told.

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GlimraViewModel/Ports/GlimraUIPorts.hpp"
#include "Platform/Async/OneShot.hpp"
#include "support/fakes/FakeScheduler.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace testsupport {

// Plays the capture bar: present() records its request, then waits until the test or finish()
// resolves the outcome.
class FakeCaptureBar final : public CaptureBarPort {
public:
    QCoro::Task<MacCaptureBarOutcome> present(QuickCaptureTool initialTool, std::optional<InitialRegion> region,
                                              CaptureOutputAction, CaptureBarOptionsSnapshot options,
                                              std::vector<CaptureWindowInfo>, VeskLanguage) override {
        // QCoro tasks start running when called, so the request is recorded by the time present()
        // returns, even while the answer is still awaited.
        presentedTools.push_back(initialTool);
        initialRegions.push_back(region);
        presentedOptions.push_back(options);
        co_return co_await outcome;
    }
    void finish() override {
        ++finishCount;
        // Ends a waiting present() with a default-constructed outcome, so the caller's coroutine
        // can continue without the test supplying one.
        outcome.resolve(MacCaptureBarOutcome{});
    }

    platform::OneShot<MacCaptureBarOutcome> outcome;
    std::vector<QuickCaptureTool> presentedTools;
    std::vector<std::optional<InitialRegion>> initialRegions;
    std::vector<CaptureBarOptionsSnapshot> presentedOptions;
    int finishCount = 0;
};

// Plays the region selector. Only the mode and the hint are kept; the offered windows and the
// language are dropped.
class FakeRegionSelector final : public RegionSelectorPort {
public:
    QCoro::Task<SmartSelectionOutcome> selectTarget(OverlayInitialMode mode, std::vector<CaptureWindowInfo>,
                                                    VeskLanguage, std::optional<std::string> hint) override {
        modes.push_back(mode);
        hints.push_back(hint);
        // Suspends until the test resolves the outcome; this fake has no method that resolves it.
        co_return co_await outcome;
    }

    platform::OneShot<SmartSelectionOutcome> outcome;
    std::vector<OverlayInitialMode> modes;
    std::vector<std::optional<std::string>> hints;
};

// Skips the wait: runCountdown() records its arguments and completes at once, whatever the number
// of seconds.
class FakeCountdown final : public CountdownPort {
public:
    QCoro::Task<bool> runCountdown(std::int64_t seconds, std::string label) override {
        runs.emplace_back(seconds, label);
        co_return ranOut;
    }
    std::vector<std::pair<std::int64_t, std::string>> runs;
    // The answer of every countdown; set it to false beforehand to play one that did not run to
    // its end.
    bool ranOut = true;
};

// Keeps the history of the HUD next to its present visibility. show() adds an entry, while later
// status updates go to separate lists and leave that entry as it was.
class FakeQuickHUD final : public QuickHUDPort {
public:
    void show(QUuid slide, bool stored, QImage, std::string title, std::string statusText, bool statusIsError,
              std::optional<std::filesystem::path> dragFile, std::optional<std::filesystem::path> downloadedFile,
              QuickHUDCorner, double, VeskLanguage) override {
        shown.push_back({slide, stored, title, statusText, dragFile, downloadedFile, statusIsError});
        onScreen = true;
    }
    // The new image is dropped, so a preview update and a plain status update look the same in the
    // records.
    void updatePreview(QImage, std::string statusText, bool, bool) override { status(statusText); }
    void updateStatus(std::string statusText, bool, bool) override { status(statusText); }
    void hide() override {
        ++hideCount;
        // The history stays, so a status that comes after hiding is still matched with the slide
        // shown last.
        onScreen = false;
    }
    bool isShown() const override { return onScreen; }

    struct Shown {
        QUuid entryID; // the slide
        bool stored = true;
        std::string title, statusText;
        std::optional<std::filesystem::path> dragFile, downloadedFile;
        bool statusIsError = false;
    };
    bool onScreen = false;
    // Every show() in order, with the title and status text it was given at that time.
    std::vector<Shown> shown;
    std::vector<std::string> statuses;
    // The slide shown last when each status came (none before the first show).
    std::vector<std::optional<QUuid>> statusSlides;
    int hideCount = 0;

private:
    // Adds to both lists together, so equal indices belong together. Show A, status, show B,
    // status gives statusSlides A, B.
    void status(const std::string& text) {
        statuses.push_back(text);
        statusSlides.push_back(shown.empty() ? std::nullopt : std::optional<QUuid>(shown.back().entryID));
    }
};

// Keeps only the latest visibility, area, pause state and bookmark count, but every elapsed time
// and audio level in order.
class FakeRecordingPill final : public RecordingPillPort {
public:
    bool show(VeskLanguage, std::optional<RecordedArea> recordedArea) override {
        // With roomOutside false the pill stays hidden and the caller is told so through the
        // result; the area is recorded either way.
        visible = roomOutside;
        area = recordedArea;
        return visible;
    }
    void hide() override { visible = false; }
    void setElapsedSeconds(double seconds) override { elapsed.push_back(seconds); }
    void setAudioLevel(float level) override { levels.push_back(level); }
    void setPaused(bool isPaused) override { paused = isPaused; }
    void setZoomBookmarkCount(std::int64_t count) override { bookmarks = count; }

    bool visible = false, paused = false;
    // False: every place for the pill is in the recording, as with one
    // screen recorded whole.
    bool roomOutside = true;
    std::optional<RecordedArea> area;
    std::int64_t bookmarks = 0;
    std::vector<double> elapsed;
    std::vector<float> levels;
};

// Keeps the latest value of each setting. Hiding clears only the visibility, so the count and area
// can still be checked afterwards.
class FakeScrollingPill final : public ScrollingPillPort {
public:
    void show(VeskLanguage, std::optional<QRectF> shownArea) override {
        visible = true;
        area = shownArea;
    }
    void hide() override { visible = false; }
    void setCapturedCount(std::int64_t count) override { captured = count; }
    void setStitching(bool isStitching) override { stitching = isStitching; }

    bool visible = false, stitching = false;
    std::int64_t captured = 0;
    std::optional<QRectF> area;
};

// Holds the pins now open, with their callbacks, so a test can press copy or edit by calling them.
class FakePins final : public PinsPort {
public:
    void pin(QImage image, std::string title, VeskLanguage, std::function<void()> onCopy,
             std::function<void()> onEdit) override {
        pins.push_back({std::move(image), std::move(title), std::move(onCopy), std::move(onEdit)});
    }
    // Destroys the stored images and callbacks too; references into the list are invalid
    // afterwards.
    void closeAll() override { pins.clear(); }

    struct Pin {
        QImage image;
        std::string title;
        std::function<void()> onCopy, onEdit;
    };
    std::vector<Pin> pins;
};

// Records each alert and gives the preset answer without suspending, so alerts in a row get the
// same answer unless the test changes it between them.
class FakeAlerts final : public AlertsPort {
public:
    QCoro::Task<int> present(Alert alert) override {
        presented.push_back(alert);
        co_return answer;
    }
    std::vector<Alert> presented;
    int answer = 0;
};

// Answers file dialogs from preset fields. An empty optional or an empty list is the default,
// which plays a dialog that yields no path.
class FakeFileChooser final : public FileChooserPort {
public:
    // The starting folder is neither used nor recorded.
    QCoro::Task<std::optional<std::filesystem::path>> chooseFolder(std::filesystem::path) override { co_return folder; }
    QCoro::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string suggestedName,
                                                                     std::vector<std::string> extensions) override {
        // Recorded before any wait, so a test can check the request while the dialog is still held
        // open.
        suggestedNames.push_back(suggestedName);
        saveExtensions.push_back(extensions);
        // A person who leaves the dialog open.
        if (holdSaveDialog) co_await heldSaveAnswer;
        // Read after the wait, so a test may set the path while the dialog is held and then
        // release it.
        co_return saveFile;
    }
    QCoro::Task<std::vector<std::filesystem::path>> chooseOpenFiles(std::vector<std::string> extensions,
                                                                    bool multiple) override {
        // The multiple flag is only recorded; openFiles is returned whole even when a single file
        // was asked for.
        openRequests.push_back({extensions, multiple});
        co_return openFiles;
    }
    std::optional<std::filesystem::path> folder, saveFile;
    bool holdSaveDialog = false;
    // Releases a held save dialog when resolved. Its value is ignored; the path comes from
    // saveFile.
    platform::OneShot<bool> heldSaveAnswer;
    std::vector<std::filesystem::path> openFiles;
    std::vector<std::string> suggestedNames;
    std::vector<std::vector<std::string>> saveExtensions;
    std::vector<std::pair<std::vector<std::string>, bool>> openRequests;
};

// Records what would leave the application. Opening a URL reports success each time, while sharing
// succeeds only as hasWindow says.
class FakeDesktop final : public DesktopOpenerPort {
public:
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    void showInFolder(const std::filesystem::path& file) override { revealed.push_back(file); }
    bool share(const ShareRequest& request) override {
        // Kept before the answer is given, so a request that is turned down is recorded too.
        shared.push_back(request);
        return hasWindow;
    }
    void hideApplication() override { ++hideCount; }

    std::vector<std::string> opened;
    std::vector<std::filesystem::path> revealed;
    std::vector<ShareRequest> shared;
    bool hasWindow = true; // a studio window to show the share menu in
    int hideCount = 0;
};

// Answers where the user would see a message from two flags, and records the notifications posted.
// The flags do not filter: notify() records and succeeds whatever they say.
class FakeNotifier final : public NotifierPort {
public:
    bool studioOnScreen() const override { return studioShown; }
    bool trayMenuShown() const override { return trayShown; }
    struct Posted {
        std::string summary, body;
        bool urgent;
    };
    bool notify(const std::string& summary, const std::string& body, bool urgent) override {
        posted.push_back({summary, body, urgent});
        return true;
    }

    bool studioShown = false;
    bool trayShown = false;
    std::vector<Posted> posted;
};

// Counts plays, without making a sound.
class FakeSound final : public SoundPort {
public:
    void playCaptureSound() override { ++plays; }
    int plays = 0;
};

// Every port, the fake scheduler and its clock, and a fake window system
// behind the real frontmost tracker.
struct FakeUIPorts {
    // Given to both the window system and the tracker, so that they agree on which windows belong
    // to the application. Windows meant to be foreign need another pid.
    static constexpr std::int64_t kOwnPid = 4242;

    FakeUIPorts() { windowSystem.ownPid = kOwnPid; }

    // Passes an empty factory, so this bundle comes without a video player.
    GlimraUIPorts ports() { return ports(scheduler.clock(), scheduler, {}); }
    // The same fakes on another clock and scheduler, with a video player.
    GlimraUIPorts ports(const platform::Clock& clock, platform::Scheduler& otherScheduler,
                        VideoPlayerFactory makeVideoPlayer) {
        // Filled by position, so the order here must follow the members of GlimraUIPorts.
        return GlimraUIPorts{captureBar,    regionSelector, countdown,      quickHUD,
                             recordingPill, scrollingPill,  pins,           alerts,
                             fileChooser,   desktop,        notifier,       sound,
                             tracker,       clock,          otherScheduler, std::move(makeVideoPlayer)};
    }

    // Members are destroyed in reverse order, so the scheduler, the window system and endedPids
    // outlive the tracker that uses them.
    FakeScheduler scheduler;
    FakeWindowSystem windowSystem;
    // Processes of the fake window system count as running unless listed here.
    std::set<std::int64_t> endedPids;
    // A pid in endedPids yields no value and any other yields the constant 1. The function holds
    // this object's address, so the struct must stay where it was built.
    WindowSystemFrontmostTracker tracker{windowSystem, kOwnPid, [this](std::int64_t pid) {
                                             return endedPids.contains(pid) ? std::optional<std::uint64_t>()
                                                                            : std::optional<std::uint64_t>(1);
                                         }};
    FakeCaptureBar captureBar;
    FakeRegionSelector regionSelector;
    FakeCountdown countdown;
    FakeQuickHUD quickHUD;
    FakeRecordingPill recordingPill;
    FakeScrollingPill scrollingPill;
    FakePins pins;
    FakeAlerts alerts;
    FakeFileChooser fileChooser;
    FakeDesktop desktop;
    FakeNotifier notifier;
    FakeSound sound;
};

} // namespace testsupport
