/*
 * Turns the outcome of a stopped recording's delivery into text in the asked language. The
 * successes go into a suffix that the headline appends, the failures into a separate notice. Both
 * walk the same flags, collect short parts in a fixed order and join them with one separator.
 */
#include "GlimraViewModel/Recording/RecordingStatus.hpp"

#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::recording {

namespace {

constexpr const char* kPartSeparator = " · ";

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += kPartSeparator;
        text += part;
    }
    return text;
}

} // namespace

// A download without a name falls through to the clipboard branch, which has the longer wording
// because it stands alone. With "a.mp4" saved and copied the result is " · Saved a.mp4 · Ctrl+V".
std::string statusSuffix(const RecordingDelivery& delivery, VeskLanguage language) {
    std::vector<std::string> parts;
    if (delivery.downloadedName) {
        parts.push_back(
            vesk::veskText("Saved " + *delivery.downloadedName, "İndirildi: " + *delivery.downloadedName, language));
        if (delivery.clipboardRequested && delivery.clipboardCopied) parts.emplace_back("Ctrl+V");
    } else if (delivery.clipboardRequested && delivery.clipboardCopied) {
        parts.push_back(vesk::veskText("Ctrl+V Ready", "Ctrl+V Hazır", language));
    }
    // The leading separator lets savedHeadline append the suffix as it is; with no parts the
    // headline must not end in a loose separator.
    return parts.empty() ? std::string() : kPartSeparator + joined(parts);
}

std::string savedHeadline(double durationSeconds, std::size_t clickCount, const std::string& suffix,
                          VeskLanguage language) {
    const std::string duration = VeskByteFormatter::formatDuration(durationSeconds);
    const std::string clicks = std::to_string(clickCount);
    return vesk::veskText("✓ Recording saved (" + duration + ") · " + clicks + " click(s)" + suffix,
                          "✓ Kayıt tamamlandı (" + duration + ") · " + clicks + " tıklama" + suffix, language);
}

std::optional<std::string> failureNotice(const RecordingDelivery& delivery, VeskLanguage language) {
    std::vector<std::string> parts;
    if (delivery.historyFailed)
        parts.push_back(vesk::veskText("Not added to the history: " + delivery.historyError,
                                       "Geçmişe eklenemedi: " + delivery.historyError, language));
    // A failed download has no flag of its own: it is a request that left no file name.
    if (delivery.downloadRequested && !delivery.downloadedName) {
        // The colon comes with the reason, so an unknown reason leaves no dangling ": ".
        const std::string why = delivery.downloadError.empty() ? std::string() : ": " + delivery.downloadError;
        parts.push_back(vesk::veskText("Could not save a copy to the download folder" + why,
                                       "İndirme klasörüne kopya kaydedilemedi" + why, language));
    }
    if (delivery.clipboardRequested && !delivery.clipboardCopied)
        parts.push_back(vesk::veskText("Could not copy the recording: " + delivery.clipboardError,
                                       "Kayıt kopyalanamadı: " + delivery.clipboardError, language));
    if (parts.empty()) return std::nullopt;
    return joined(parts);
}

} // namespace glimra::recording
