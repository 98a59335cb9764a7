#pragma once
// The view model's engines for a test: shared stateless engines, a capture
// service on the fake backend (no monitors unless a test adds them), stores and a logger in a
// temporary folder, a counting memory clipboard and fake hot keys. Header-only
// so only the tests that use it link the view model.

#include <memory>

#include <QThreadPool>

#include "GlimraViewModel/Ports/GlimraServices.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeCaptureBackend.hpp"
#include "support/fakes/FakeHotKeyBackend.hpp"

namespace testsupport {

// A memory clipboard that counts the writes it accepted.
class CountingClipboard final : public platform::Clipboard {
public:
    void clear() override { inner.clear(); }
    bool write(const platform::ClipboardContents& contents) override {
        if (refuse) return false;
        const bool written = inner.write(contents);
        if (written) ++writes;
        return written;
    }
    std::vector<std::string> formats() const override { return inner.formats(); }
    std::optional<QByteArray> read(const std::string& mimeType) const override { return inner.read(mimeType); }

    platform::MemoryClipboard inner;
    int writes = 0;
    bool refuse = false; // every write fails, as a clipboard without an owner
};

struct TestGlimraServices {
    TestGlimraServices()
        : logger("Glimra", folder / "logs"), captureService([this] {
              auto made = std::make_unique<FakeCaptureBackend>(monitors, windows);
              backend = made.get();
              return made;
          }),
          historyStore(folder / "history"), preferencesStore(folder / "preferences.json"),
          defaults(folder / "defaults.json"), bookmarkStore("com.tavrel.glimra.bookmarks", defaults),
          hotkeys(hotKeyBackend) {}
    // Work a view model left on the pool (listing targets at start, renders)
    // still uses these services: it ends before they go.
    ~TestGlimraServices() { QThreadPool::globalInstance()->waitForDone(); }
    TestGlimraServices(const TestGlimraServices&) = delete;
    TestGlimraServices& operator=(const TestGlimraServices&) = delete;

    GlimraServices services() {
        return GlimraServices{VeskAppVersion{"1.1.0", "110"},
                              logger,
                              captureService,
                              SmartClipboardService::shared(),
                              clipboard,
                              AnnotationAndBeautifyRenderer::shared(),
                              SmartPrivacyRedactor::shared(),
                              AutoZoomVideoCompositor::shared(),
                              ScrollingStitchService::shared(),
                              historyStore,
                              preferencesStore,
                              bookmarkStore,
                              hotkeys,
                              [this] { return screenScale; }};
    }

    // What the fake capture backend shows; set before the first capture.
    std::vector<platform::CaptureMonitor> monitors;
    std::vector<platform::CaptureWindow> windows;
    FakeCaptureBackend* backend = nullptr; // made on first use, on the capturing thread

    TempDir folder;
    VeskAppLogger logger;
    ScreenCaptureService captureService;
    CountingClipboard clipboard;
    CaptureHistoryStore historyStore;
    GlimraPreferencesStore preferencesStore;
    platform::UserDefaults defaults;
    VeskSecurityBookmarkStore bookmarkStore;
    FakeHotKeyBackend hotKeyBackend;
    VeskGlobalHotkeyManager hotkeys;
    std::optional<double> screenScale = 2.0;
};

} // namespace testsupport
