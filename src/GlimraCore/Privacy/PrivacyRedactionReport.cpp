/*
 * Turns a scan's findings into the user's one-line result and the number of areas it speaks of.
 * Both public methods run the same filter over the findings on each call and cache nothing, so
 * their numbers agree while the findings stay unchanged.
 */
#include "GlimraCore/Privacy/PrivacyRedactionReport.hpp"

#include <algorithm>
#include <array>

#include <QRectF>

#include "VeskKit/Localization/VeskText.hpp"

namespace {

// The findings that cover something no earlier one covers, within the image.
std::vector<const SensitiveFinding*> coveringFindings(const std::vector<SensitiveFinding>& findings) {
    const QRectF image(0, 0, 1, 1);
    // Points into the caller's vector, so the result must not outlive it or a change to it.
    std::vector<const SensitiveFinding*> covering;
    std::vector<QRectF> areas;
    for (const auto& finding : findings) {
        // Clipped before the containment test: spans of 0.9 to 1.2 and 0.9 to 1.1 both become 0.9
        // to 1.0 and count once.
        const QRectF area = finding.normalizedTopLeftRect.standardized().toQRectF().intersected(image);
        if (area.isEmpty()) continue;
        // Order matters: a small area followed by a larger one around it counts twice, the reverse
        // once. An area covered only by several earlier ones together still counts.
        if (std::any_of(areas.begin(), areas.end(), [&](const QRectF& a) { return a.contains(area); })) continue;
        areas.push_back(area);
        covering.push_back(&finding);
    }
    return covering;
}

} // namespace

std::size_t PrivacyRedactionReport::coveredAreaCount() const { return coveringFindings(findings).size(); }

std::string PrivacyRedactionReport::summary(VeskLanguage language) const {
    const std::string lines = std::to_string(scannedLineCount);
    const std::string ms = std::to_string(elapsedMs);
    const auto covering = coveringFindings(findings);
    // Also reached when findings exist but all lie outside the image.
    if (covering.empty()) {
        const std::string en = "Clean — 0 sensitive items found across " + lines + " text lines (" + ms + " ms)";
        const std::string tr = "Temiz — " + lines + " satırda hassas veri bulunamadı (" + ms + " ms)";
        return vesk::veskText(en, tr, language);
    }

    constexpr auto categories = platform::allCases<SensitiveDataCategory>();
    std::array<std::size_t, categories.size()> counts{};
    for (const SensitiveFinding* finding : covering)
        for (std::size_t i = 0; i < categories.size(); ++i)
            if (categories[i] == finding->category) ++counts[i];

    // Indexes into categories: counts of 2, 0, 3 give 0, 2 here and 2, 0 once sorted.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (counts[i] > 0) order.push_back(i);
    // Stable: equal counts keep the category order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });

    std::string pieces;
    for (const std::size_t i : order) {
        if (!pieces.empty()) pieces += ", ";
        pieces += std::to_string(counts[i]) + " " + glimra::title(categories[i], language);
    }
    const std::string n = std::to_string(covering.size());
    return vesk::veskText("Auto-redacted " + n + " sensitive area(s): " + pieces,
                          n + " hassas alan otomatik sansürlendi: " + pieces, language);
}
