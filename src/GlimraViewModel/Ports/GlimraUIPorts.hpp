#pragma once
// The UI side the view model talks to: overlays, HUDs, pills, pins, alerts,
// choosers, the desktop, sound, the frontmost-application tracker, and the
// clock and scheduler every delay goes through. The application fills it
// with its widgets; tests with the fakes of tests/support/fakes. Every port
// outlives the view model.

#include "GlimraViewModel/Ports/CaptureOverlayPorts.hpp"
#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "GlimraViewModel/Ports/FrontmostAppTracker.hpp"
#include "GlimraViewModel/Ports/HUDPorts.hpp"
#include "GlimraViewModel/Ports/VideoPlayerPort.hpp"
#include "Platform/Async/Clock.hpp"
#include "Platform/Async/Scheduler.hpp"

struct GlimraUIPorts {
    CaptureBarPort& captureBar;
    RegionSelectorPort& regionSelector;
    CountdownPort& countdown;
    QuickHUDPort& quickHUD;
    RecordingPillPort& recordingPill;
    ScrollingPillPort& scrollingPill;
    PinsPort& pins;
    AlertsPort& alerts;
    FileChooserPort& fileChooser;
    DesktopOpenerPort& desktop;
    NotifierPort& notifier;
    SoundPort& sound;
    FrontmostAppTracker& frontmostTracker;
    const platform::Clock& clock;
    platform::Scheduler& scheduler;
    VideoPlayerFactory makeVideoPlayer;
};
