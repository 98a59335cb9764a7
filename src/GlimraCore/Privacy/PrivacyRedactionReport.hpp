#pragma once
// What one privacy scan found: the findings with their masked previews, one
// redaction annotation per finding, and a one-line summary for the user.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QUuid>

#include "GlimraCore/Model/AnnotationItem.hpp"
#include "GlimraCore/Model/Geometry.hpp"
#include "GlimraCore/Privacy/SensitiveDataCategory.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

struct SensitiveFinding {
    QUuid id;
    SensitiveDataCategory category = SensitiveDataCategory::apiKeyToken;
    // The match with most of it replaced by bullets; the raw match is never kept.
    std::string maskedPreview;
    // The area to cover: normalised to the image, origin top-left, y downward.
    GlimraRect normalizedTopLeftRect;

    bool operator==(const SensitiveFinding&) const = default;
};

struct PrivacyRedactionReport {
    std::vector<SensitiveFinding> findings;  // line order, then acceptance order
    std::vector<AnnotationItem> annotations; // one per finding, same order
    std::int64_t scannedLineCount = 0;
    std::int64_t elapsedMs = 1; // wall time of the scan, at least 1

    // The areas the findings cover: a finding whose area (within the image)
    // lies inside an earlier one's, or outside the image, covers nothing more
    // and is not counted.
    std::size_t coveredAreaCount() const;

    // "Clean — 0 sensitive items found across …" or "Auto-redacted N
    // sensitive area(s): …" with N the covered areas and every category among
    // them with its count, most frequent first (ties in category order): the
    // counts listed add up to N.
    std::string summary(VeskLanguage language) const;

    bool operator==(const PrivacyRedactionReport&) const = default;
};
