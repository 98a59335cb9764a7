/*
 * Turns an error case and its optional detail into readable text in English and Turkish. One
 * switch holds both wordings, and the constructor and description both draw on it, so the two
 * cannot drift apart. The constructor fixes the English text as the what() string, while
 * description builds its text anew on each call from the stored case and detail.
 */
#include "GlimraCore/Model/GlimraError.hpp"

#include <string_view>
#include <utility>

#include "VeskKit/Localization/VeskText.hpp"

namespace {
// The views point at string literals, which live as long as the program, so a Texts can be
// returned and copied freely.
struct Texts {
    std::string_view en;
    std::string_view tr;
};

// For the cases with a detail these are prefixes; the detail follows directly.
Texts textsOf(GlimraError::Kind kind) {
    using K = GlimraError::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new case that has no text here.
    switch (kind) {
    case K::captureFailed: return {"Capture failed: ", "Yakalama başarısız: "};
    case K::videoReadFailed: return {"Failed to read video: ", "Video okunamadı: "};
    case K::videoWriteFailed: return {"Failed to encode video: ", "Video kodlanamadı: "};
    case K::gifExportFailed: return {"Failed to export GIF: ", "GIF dışa aktarılamadı: "};
    case K::exportFailed: return {"Export failed: ", "Dışa aktarma başarısız: "};
    case K::clipboardFailed: return {"Clipboard copy failed: ", "Panoya kopyalama başarısız: "};
    case K::screenRecordingPermissionDenied:
        return {"Screen Recording permission is required. Enable Glimra in Settings > Privacy & Security > "
                "Screen & System Audio Recording.",
                "Ekran Kaydı izni gerekiyor. Ayarlar > Gizlilik ve Güvenlik > Ekran ve Sistem Sesi Kaydı "
                "bölümünden Glimra'u etkinleştirin."};
    case K::cameraPermissionDenied:
        return {"Camera permission is required for Webcam Picture-in-Picture overlay.",
                "Kamera katmanı (PiP) için Ayarlar > Gizlilik > Kamera izni gerekiyor."};
    case K::noDisplayAvailable: return {"No shareable display was found.", "Paylaşılabilir ekran bulunamadı."};
    case K::noWindowAvailable:
        return {"The selected window is no longer available.", "Seçilen pencere artık kullanılamıyor."};
    case K::recordingAlreadyActive:
        return {"A screen recording is already in progress.", "Zaten aktif bir ekran kaydı devam ediyor."};
    case K::recordingNotActive: return {"No active recording to stop.", "Durdurulacak aktif kayıt yok."};
    case K::invalidImage: return {"Could not decode or render the image.", "Görsel çözümlenemedi veya işlenemedi."};
    case K::stitchRequiresMultipleFrames:
        return {"Add at least two frames to create a scrolling capture.",
                "Kaydırmalı birleştirme için en az iki kare ekleyin."};
    }
    // Reached only for a value outside the enumeration; both views are then empty.
    return {};
}

std::string englishText(GlimraError::Kind kind, const std::string& detail) {
    return std::string(textsOf(kind).en) + detail;
}
} // namespace

// The base class is initialised first, so the English text is built from detail before detail is
// moved into detail_.
GlimraError::GlimraError(Kind kind, std::string detail)
    : std::runtime_error(englishText(kind, detail)), kind_(kind), detail_(std::move(detail)) {}

// The detail is appended untranslated to both texts: exportFailed with "disk full" offers "Export
// failed: disk full" and "Dışa aktarma başarısız: disk full".
std::string GlimraError::description(VeskLanguage language) const {
    const Texts texts = textsOf(kind_);
    if (!hasDetail(kind_)) return vesk::veskText(texts.en, texts.tr, language);
    return vesk::veskText(std::string(texts.en) + detail_, std::string(texts.tr) + detail_, language);
}

std::string GlimraError::description() const { return description(VeskLanguage::current()); }
