/*
 * Assembles the bundle from shared instances plus two objects that live in function statics, and
 * connects the capture history to its recording prober and thumbnail cache on the way.
 */
#include "GlimraViewModel/Ports/GlimraServices.hpp"

#include <QGuiApplication>
#include <QScreen>

#include "GlimraCore/History/CaptureThumbnailCache.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/UserDefaults.hpp"

namespace {

constexpr const char* kBookmarkStorageKey = "com.tavrel.glimra.bookmarks";
constexpr const char* kFallbackVersion = "1.1.0";
constexpr const char* kFallbackBuild = "110";

std::optional<double> qtPrimaryScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Before a screen is available this gives nothing rather than an assumed scale.
    if (!screen) return std::nullopt;
    return screen->devicePixelRatio();
}

} // namespace

GlimraServices GlimraServices::defaults() {
    // Built on the first call and kept until the process exits, so the references in every
    // returned bundle stay valid and name the same store and hotkey manager.
    static VeskSecurityBookmarkStore bookmarks(kBookmarkStorageKey, platform::UserDefaults::standard());
    static VeskGlobalHotkeyManager hotkeys;
    // The static's initializer runs once, so repeated calls do not install the history handlers
    // again.
    static const bool recordingsProbed = [] {
        CaptureHistoryStore::shared().setRecordingProber(glimra::history::probeRecordingFile);
        // Drops the cached thumbnail of a media file the history reports as removed.
        CaptureHistoryStore::shared().setMediaRemovedHandler(
            [](const std::filesystem::path& file) { CaptureThumbnailCache::shared().invalidate(file); });
        return true;
    }();
    (void)recordingsProbed;
    // Values are matched to members by position, so this list must follow the declaration order in
    // the struct.
    return GlimraServices{
        VeskAppVersion::current(platform::Bundle::main(), kFallbackVersion, kFallbackBuild),
        VeskAppLogger::shared("Glimra"),
        ScreenCaptureService::shared(),
        SmartClipboardService::shared(),
        platform::Clipboard::general(),
        AnnotationAndBeautifyRenderer::shared(),
        SmartPrivacyRedactor::shared(),
        AutoZoomVideoCompositor::shared(),
        ScrollingStitchService::shared(),
        CaptureHistoryStore::shared(),
        GlimraPreferencesStore::shared(),
        bookmarks,
        hotkeys,
        qtPrimaryScreenScale,
    };
}
