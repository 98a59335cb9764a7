/*
 * Turns setting values into the localized texts and small records that the settings screen shows.
 * The functions keep no state and take everything they need as arguments, the clock time included,
 * so the same input gives the same result. Each one picks its English and Turkish wording
 * together, mostly through tr().
 */
#include "Glimra/Studio/SettingsTexts.hpp"

#include <cmath>
#include <string>

#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::studio {

namespace {
QString tr(std::string_view en, std::string_view trText, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText(en, trText, language));
}
} // namespace

QString autoDismissValueText(double seconds, VeskLanguage language) {
    // NaN needs its own test because NaN < 1 is false. Zero, negative values and 0.99 also end
    // here.
    if (std::isnan(seconds) || seconds < 1) return tr("Stay Open", "Açık Kalsın", language);
    // The limit comes before the integer cast, since casting infinity or a value beyond the qint64
    // range is undefined. So 12.9 gives "12s" and infinity gives "1000000s".
    const double clamped = std::min(seconds, 1e6);
    const std::string whole = std::to_string(static_cast<qint64>(std::trunc(clamped)));
    return tr(whole + "s", whole + "sn", language);
}

std::vector<HotkeyRow> hotkeyRows(std::int64_t delaySeconds, VeskLanguage language) {
    // The delay is printed as given, without a range check: 3 becomes "(3s)" in English and
    // "(3sn)" in Turkish. The key names below are literals, so a changed shortcut has to be edited
    // here too.
    const std::string delay = std::to_string(delaySeconds);
    return {
        {"Ctrl+Alt+Space",
         tr("Open Capture Frame & Control Bar", "Yakalama Çerçevesi ve Kontrol Çubuğunu Aç", language)},
        {"Ctrl+Alt+2",
         tr("Smart Area / Window Capture → Instant Ctrl+V", "Akıllı Alan / Pencere Yakala → Anında Ctrl+V", language)},
        {"Ctrl+Alt+1", tr("Full Screen Capture → Instant Ctrl+V", "Tam Ekran Yakala → Anında Ctrl+V", language)},
        {"Ctrl+Alt+6",
         tr("Repeat Last Captured Region → Instant Ctrl+V", "Son Yakalanan Alanı Tekrar Çek → Ctrl+V", language)},
        {"Ctrl+Alt+5",
         tr("Timed / Delayed Screenshot (" + delay + "s)", "Zamanlı Ekran Görüntüsü (" + delay + "sn)", language)},
        {"Ctrl+Alt+3",
         tr("Quick OCR Area → Copy Text for Ctrl+V", "Hızlı OCR Alanı → Metni Ctrl+V için Kopyala", language)},
        {"Ctrl+Alt+8", tr("Pixel Color Picker → Copy HEX for Ctrl+V", "Piksel Renk Seçici → HEX Kopyala", language)},
        {"Ctrl+Alt+4", tr("Start / Stop Full Screen Recording", "Tam Ekran Video Kaydı Başlat / Bitir", language)},
        {"Ctrl+Alt+7", tr("Record Custom Area or Window", "Özel Alan veya Pencere Kaydet", language)},
    };
}

// The flag means that permissions survive an update, not that a signature exists: unsigned code
// gets true as well, while an unknown status gets false.
SignatureLine signatureLine(const VeskCodeSignatureStatus& status, VeskLanguage language) {
    if (status.kind() == VeskCodeSignatureStatus::Kind::stableCertificate) {
        return {true, tr("Stable Certificate Signature — permissions persist across updates.",
                         "Kalıcı Sertifika İmzası — izinler güncellemelerde sıfırlanmaz.", language)};
    }
    switch (status.kind()) {
    case VeskCodeSignatureStatus::Kind::unsignedCode:
        // Nothing on Linux ties a permission to a signature, so nothing is lost
        // on an update either.
        return {true, tr("Not code-signed — Linux ties no permission to a signature.",
                         "Kod imzası yok — Linux izinleri imzaya bağlamaz.", language)};
    case VeskCodeSignatureStatus::Kind::unknown: return {false, tr("Signature: unknown", "İmza: bilinmiyor", language)};
    // Every kind not named above, including one added later, falls through to the requirement
    // summary with a false flag.
    default: break;
    }
    const std::string summary = status.requirementSummary();
    return {false, tr("Signature: " + summary, "İmza: " + summary, language)};
}

ActionFeedbackBanner permissionRecheckBanner(bool screenRecordingGranted, VeskLanguage language,
                                             std::chrono::system_clock::time_point now) {
    // The same flag picks the headline and is passed on to the banner, so wording and outcome
    // can't disagree.
    const std::string headline =
        screenRecordingGranted
            ? vesk::veskText("✓ Screen Recording permission active", "✓ Ekran Kaydı izni etkin ve hazır", language)
            : vesk::veskText("Screen Recording permission is not granted yet", "Ekran Kaydı izni henüz verilmedi",
                             language);
    return ActionFeedbackBanner("perm-check", false, screenRecordingGranted, headline, std::nullopt, std::nullopt, {},
                                now);
}

} // namespace glimra::studio
