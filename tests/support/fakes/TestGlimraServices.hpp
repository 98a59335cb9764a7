#pragma once
// The view model's engines for a test: shared stateless engines, a capture
// service with no backend (capturing throws), stores and a logger in a
// temporary folder, a counting memory clipboard and hot keys that register nothing.
// Header-only so only the tests that use it link the view model.

#include <memory>

#include "GlimraViewModel/Ports/GlimraServices.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/HotKeyBackend.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/TestEnvironment.hpp"

namespace testsupport {

class NullHotKeyBackend final : public platform::HotKeyBackend {
public:
    std::optional<platform::HotKeyUnavailable> unavailableReason() const override { return std::nullopt; }
    bool registerHotKey(std::uint32_t, std::uint32_t, platform::HotKeyId) override { return true; }
    void unregisterHotKey(platform::HotKeyId) override {}
};

// A memory clipboard that counts the writes it accepted.
class CountingClipboard final : public platform::Clipboard {
public:
    void clear() override { inner.clear(); }
    bool write(const platform::ClipboardContents& contents) override {
        const bool written = inner.write(contents);
        if (written) ++writes;
        return written;
    }
    std::vector<std::string> formats() const override { return inner.formats(); }
    std::optional<QByteArray> read(const std::string& mimeType) const override { return inner.read(mimeType); }

    platform::MemoryClipboard inner;
    int writes = 0;
};

struct TestGlimraServices {
    TestGlimraServices()
        : logger("Glimra", folder / "logs"),
          captureService([] { return std::unique_ptr<platform::ScreenCaptureBackend>(); }),
          historyStore(folder / "history"),
          preferencesStore(folder / "preferences.json"),
          defaults(folder / "defaults.json"),
          bookmarkStore("com.tavrel.glimra.bookmarks", defaults),
          hotkeys(hotKeyBackend) {}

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

    TempDir folder;
    VeskAppLogger logger;
    ScreenCaptureService captureService;
    CountingClipboard clipboard;
    CaptureHistoryStore historyStore;
    GlimraPreferencesStore preferencesStore;
    platform::UserDefaults defaults;
    VeskSecurityBookmarkStore bookmarkStore;
    NullHotKeyBackend hotKeyBackend;
    VeskGlobalHotkeyManager hotkeys;
    std::optional<double> screenScale = 2.0;
};

} // namespace testsupport
