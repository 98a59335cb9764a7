/*
 * Answers questions about the capture settings: whether a tool records or needs a selection, where
 * an output action sends its result, and which text or symbol stands for a value. Each answer is
 * computed from the arguments by a comparison or a switch, and nothing is stored between calls.
 * Texts that vary with the language pass through one helper, which hands both wordings to the
 * shared lookup. The functions named title and symbolName are overloads told apart by the
 * enumeration they take.
 */
#include "GlimraCore/Model/CaptureSettings.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace {
// Titles carry no catalogue key: the English text is the lookup.
std::string bilingual(std::string_view en, std::string_view tr, VeskLanguage language) {
    // English comes first, then Turkish. Both are string views, so swapping them would still
    // compile but would look up the wrong text. Rewording an English text also changes what is
    // looked up.
    return vesk::veskText(en, tr, language);
}
} // namespace

namespace glimra {

// Independent of usesSelectionRect: recordArea is true in both, recordFullScreen only here. This
// is a comparison and not a switch, so a compiler cannot point out a new recording tool that was
// left out.
bool isVideoMode(QuickCaptureTool tool) {
    return tool == QuickCaptureTool::recordArea || tool == QuickCaptureTool::recordFullScreen;
}

bool usesSelectionRect(QuickCaptureTool tool) {
    // The false cases are listed too instead of using a default label, so a compiler that checks
    // enum switches can warn when a new tool has not been placed in either group.
    switch (tool) {
    case QuickCaptureTool::captureArea:
    case QuickCaptureTool::recordArea:
    case QuickCaptureTool::quickOCR:
    case QuickCaptureTool::scrollingCapture: return true;
    case QuickCaptureTool::captureWindow:
    case QuickCaptureTool::captureFullScreen:
    case QuickCaptureTool::recordFullScreen:
    case QuickCaptureTool::colorPicker: return false;
    }
    // A value outside the enumerators counts as needing no selection.
    return false;
}

std::string_view symbolName(QuickCaptureTool tool) {
    switch (tool) {
    case QuickCaptureTool::captureArea: return "viewfinder.rectangular";
    case QuickCaptureTool::captureWindow: return "macwindow";
    case QuickCaptureTool::captureFullScreen: return "macwindow.on.rectangle";
    case QuickCaptureTool::recordArea: return "video.badge.plus";
    case QuickCaptureTool::recordFullScreen: return "record.circle";
    case QuickCaptureTool::quickOCR: return "text.viewfinder";
    case QuickCaptureTool::scrollingCapture: return "rectangle.expand.vertical";
    case QuickCaptureTool::colorPicker: return "eyedropper";
    }
    return {};
}

// These are shorter than the mode titles: the full screen tool reads "Screen" here, while
// title(CaptureMode) says "Full Screen". "Area" and "Window" are the same English texts in both
// functions, so they share a lookup; keep their Turkish wordings equal.
std::string shortTitle(QuickCaptureTool tool, VeskLanguage language) {
    switch (tool) {
    case QuickCaptureTool::captureArea: return bilingual("Area", "Alan", language);
    case QuickCaptureTool::captureWindow: return bilingual("Window", "Pencere", language);
    case QuickCaptureTool::captureFullScreen: return bilingual("Screen", "Tam Ekran", language);
    case QuickCaptureTool::recordArea: return bilingual("Rec Area", "Alan Video", language);
    case QuickCaptureTool::recordFullScreen: return bilingual("Rec Screen", "Ekran Video", language);
    // The same in every language; no language pack may change them.
    case QuickCaptureTool::quickOCR: return "OCR";
    case QuickCaptureTool::scrollingCapture: return bilingual("Scroll", "Uzun", language);
    case QuickCaptureTool::colorPicker: return "HEX";
    }
    return {};
}

// Tools with the same action share a caption: three for capturing and two for recording. The other
// three have their own, scrollingCapture included. "(Ctrl+V)" is plain text within both wordings
// and is not taken from any shortcut setting.
std::string actionButtonTitle(QuickCaptureTool tool, VeskLanguage language) {
    switch (tool) {
    case QuickCaptureTool::captureArea:
    case QuickCaptureTool::captureWindow:
    case QuickCaptureTool::captureFullScreen: return bilingual("Capture (Ctrl+V)", "Yakala (Ctrl+V)", language);
    case QuickCaptureTool::recordArea:
    case QuickCaptureTool::recordFullScreen: return bilingual("Record", "Kaydet", language);
    case QuickCaptureTool::quickOCR: return bilingual("Copy Text", "Metni Kopyala", language);
    case QuickCaptureTool::scrollingCapture: return bilingual("Start Scroll", "Kaydırmayı Başlat", language);
    case QuickCaptureTool::colorPicker: return bilingual("Pick HEX", "Renk Seç", language);
    }
    return {};
}

// copyAndDownload satisfies this and savesToDownloadFolder alike. Ask both questions separately;
// an else between them would lose the second output.
bool copiesToClipboard(CaptureOutputAction action) {
    return action == CaptureOutputAction::copyToClipboard || action == CaptureOutputAction::copyAndDownload;
}

// Together with copiesToClipboard this covers every action: copyToClipboard gives true and false,
// downloadToFolder false and true, copyAndDownload true twice.
bool savesToDownloadFolder(CaptureOutputAction action) {
    return action == CaptureOutputAction::downloadToFolder || action == CaptureOutputAction::copyAndDownload;
}

// The three names are the same as those of captureFullScreen, captureWindow and captureArea in the
// tool overload. Change them in pairs if a mode and its tool are to keep the same symbol.
std::string_view symbolName(CaptureMode mode) {
    switch (mode) {
    case CaptureMode::fullscreen: return "macwindow.on.rectangle";
    case CaptureMode::window: return "macwindow";
    case CaptureMode::region: return "viewfinder.rectangular";
    }
    return {};
}

std::string title(AppLaunchBehavior behavior, VeskLanguage language) {
    switch (behavior) {
    case AppLaunchBehavior::lastUsedCaptureTool:
        // The note about the first launch is wording only. Nothing here picks the tool, so the
        // text has to follow the code that does.
        return bilingual("Last Used Capture Tool (First Launch: Area Capture)",
                         "Son Kullanılan Özellik ile Başlat (İlk Açılış: Ekran Görüntüsü Alanı)", language);
    case AppLaunchBehavior::alwaysCaptureArea:
        return bilingual("Always Start with Area Capture Overlay", "Her Zaman Ekran Görüntüsü Seçim Alanı ile Başlat",
                         language);
    case AppLaunchBehavior::openStudioPanel:
        return bilingual("Open Full Studio Panel Window", "Tam Stüdyo Penceresini Aç", language);
    }
    return {};
}

std::string title(CaptureOutputAction action, VeskLanguage language) {
    switch (action) {
    case CaptureOutputAction::copyToClipboard:
        return bilingual("Copy to Clipboard (Ctrl+V)", "Panoya Kopyala (Ctrl+V)", language);
    case CaptureOutputAction::downloadToFolder:
        return bilingual("Download to Folder", "Klasöre İndir (Kaydet)", language);
    case CaptureOutputAction::copyAndDownload:
        return bilingual("Both (Ctrl+V Copy + Download)", "İkisi Birden (Ctrl+V + İndir)", language);
    }
    return {};
}

std::string title(PostCaptureBehavior behavior, VeskLanguage language) {
    switch (behavior) {
    // The remark about focus is a statement to the user, not something this function brings about;
    // keep it in step with the behaviour itself.
    case PostCaptureBehavior::quickOverlayAndCopy:
        return bilingual("Quick Floating HUD + Auto Copy (No Focus Steal)",
                         "Yüzen Hızlı Önizleme + Oto Kopyala (Odak Çalmaz)", language);
    case PostCaptureBehavior::silentCopyOnly:
        return bilingual("Silent Instant Copy Only (Ready for Ctrl+V)", "Yalnızca Sessiz Anında Kopyala (Ctrl+V Hazır)",
                         language);
    case PostCaptureBehavior::openStudioAndCopy:
        return bilingual("Copy + Open Studio Editor", "Kopyala + Stüdyo Editörünü Aç", language);
    }
    return {};
}

std::string title(ClipboardImageMode mode, VeskLanguage language) {
    switch (mode) {
    case ClipboardImageMode::nativeRetinaPNG:
        return bilingual("Full-Resolution PNG (Sharp)", "Tam Çözünürlük PNG (Net)", language);
    case ClipboardImageMode::chatCompact1x:
        // The multiplication sign is part of the English text used for the lookup. Typing the
        // letter x instead would make it a different text.
        return bilingual("Chat Optimized 1× (Compact)", "Sohbet Optimize 1× (Kompakt)", language);
    case ClipboardImageMode::beautifiedPNG: return bilingual("Beautify Framed PNG", "Beautify Çerçeveli PNG", language);
    }
    return {};
}

std::string title(QuickHUDCorner corner, VeskLanguage language) {
    switch (corner) {
    // "(Default)" is fixed text and is not derived from any setting, so it must be moved by hand
    // if another corner becomes the default.
    case QuickHUDCorner::bottomRight: return bilingual("Bottom Right (Default)", "Sağ Alt (Varsayılan)", language);
    case QuickHUDCorner::topRight: return bilingual("Top Right", "Sağ Üst", language);
    case QuickHUDCorner::bottomLeft: return bilingual("Bottom Left", "Sol Alt", language);
    case QuickHUDCorner::topLeft: return bilingual("Top Left", "Sol Üst", language);
    }
    return {};
}

std::string title(CaptureMode mode, VeskLanguage language) {
    switch (mode) {
    case CaptureMode::fullscreen: return bilingual("Full Screen", "Tam Ekran", language);
    case CaptureMode::window: return bilingual("Window", "Pencere", language);
    case CaptureMode::region: return bilingual("Area", "Alan", language);
    }
    return {};
}

// Named label where the other enumerations have title, so a call to title with a DistributionMode
// finds no overload here.
std::string label(DistributionMode mode, VeskLanguage language) {
    switch (mode) {
    case DistributionMode::appStoreSandbox: return bilingual("App Store Sandbox", "App Store Korumalı", language);
    case DistributionMode::directFull: return bilingual("Direct Full", "Doğrudan Tam", language);
    }
    // As in the other text lookups, a value outside the enumerators gives an empty string, not an
    // error.
    return {};
}

} // namespace glimra
