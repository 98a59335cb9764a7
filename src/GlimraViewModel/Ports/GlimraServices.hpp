#pragma once
// The engines and stores the view model works with, as one bundle: the
// process's shared instances by default, temporary ones in tests. Every
// member outlives the view model.

#include <functional>
#include <optional>

#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "GlimraCore/Model/GlimraPreferencesStore.hpp"
#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "GlimraCore/Stitch/ScrollingStitchService.hpp"
#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "VeskKit/Bookmarks/VeskSecurityBookmarkStore.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/HotKeys/VeskGlobalHotkeyManager.hpp"

struct GlimraServices {
    VeskAppVersion appVersion;
    VeskAppLogger& appLogger;
    ScreenCaptureService& captureService;
    SmartClipboardService& clipboardService;
    platform::Clipboard& pasteboard;
    AnnotationAndBeautifyRenderer& renderer;
    SmartPrivacyRedactor& redactor;
    AutoZoomVideoCompositor& compositor;
    ScrollingStitchService& stitchService;
    CaptureHistoryStore& historyStore;
    GlimraPreferencesStore& preferencesStore;
    VeskSecurityBookmarkStore& bookmarkStore;
    VeskGlobalHotkeyManager& hotkeyManager;
    // Device pixels per point of the primary screen; nothing without a screen.
    std::function<std::optional<double>()> primaryScreenScale;

    // The process's engines, the general clipboard, the session's hot keys and
    // the bookmark store under "com.tavrel.glimra.bookmarks".
    static GlimraServices defaults();
};
