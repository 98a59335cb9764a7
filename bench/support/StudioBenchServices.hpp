#pragma once
// The view model's engines for a benchmark: a capture service without a
// screen, stores and a logger in a temporary folder, a memory clipboard and
// hot keys that register nothing. A benchmark's studio derives from it, so the
// engines are made before its view model and outlive it.

#include <memory>
#include <optional>
#include <stdexcept>

#include <QTemporaryDir>

#include "GlimraViewModel/Ports/GlimraServices.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/HotKeys/HotKeyBackend.hpp"
#include "Platform/UserDefaults.hpp"

class NoHotKeys final : public platform::HotKeyBackend {
public:
    std::optional<platform::HotKeyUnavailable> unavailableReason() const override { return std::nullopt; }
    bool registerHotKey(std::uint32_t, std::uint32_t, platform::HotKeyID) override { return true; }
    void unregisterHotKey(platform::HotKeyID) override {}
};

// A screen with nothing on it: the view model lists targets at start.
class NoScreen final : public platform::ScreenCaptureBackend {
public:
    std::vector<platform::CaptureMonitor> monitors() override { return {}; }
    std::vector<platform::CaptureWindow> windows() override { return {}; }
    QImage grab(QRect, const platform::GrabOptions&) override { throw std::runtime_error("no screen"); }
    QImage grabWindow(std::uint32_t, const platform::GrabOptions&) override { throw std::runtime_error("no screen"); }
    std::unique_ptr<platform::HiddenWindows> hideWindows(const std::vector<std::uint32_t>&) override {
        throw std::runtime_error("no screen");
    }
};

struct StudioBenchServices {
    QTemporaryDir folder;
    VeskAppLogger logger{"Glimra", folder.filePath("logs").toStdString()};
    ScreenCaptureService capture{[] { return std::make_unique<NoScreen>(); }};
    platform::MemoryClipboard clipboard;
    CaptureHistoryStore history{folder.filePath("history").toStdString()};
    GlimraPreferencesStore preferences{folder.filePath("preferences.json").toStdString()};
    platform::UserDefaults defaults{folder.filePath("defaults.json").toStdString()};
    VeskSecurityBookmarkStore bookmarks{"com.tavrel.glimra.bookmarks", defaults};
    NoHotKeys hotKeyBackend;
    VeskGlobalHotkeyManager hotkeys{hotKeyBackend};

    GlimraServices services(double screenScale) {
        return GlimraServices{VeskAppVersion{"1.1.0", "110"},
                              logger,
                              capture,
                              SmartClipboardService::shared(),
                              clipboard,
                              AnnotationAndBeautifyRenderer::shared(),
                              SmartPrivacyRedactor::shared(),
                              AutoZoomVideoCompositor::shared(),
                              ScrollingStitchService::shared(),
                              history,
                              preferences,
                              bookmarks,
                              hotkeys,
                              [screenScale] { return std::optional<double>(screenScale); }};
    }
};
