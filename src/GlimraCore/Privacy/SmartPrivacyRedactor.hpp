#pragma once
// Finds secrets and personal data in a screenshot through text recognition
// and makes one redaction annotation per finding. Holds no state: any thread
// may scan, several at once. Never logs recognised text or previews.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "GlimraCore/Model/AnnotationTool.hpp"
#include "GlimraCore/Privacy/PrivacyRedactionReport.hpp"
#include "GlimraCore/Privacy/SensitiveDataCategory.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {
class PageInk;
class TerminalGrid;
struct PaneEdge;
} // namespace glimra::privacy
#include "VeskKit/Vision/VeskTextRecognitionBackend.hpp"

class SmartPrivacyRedactor {
public:
    SmartPrivacyRedactor() = default;

    static SmartPrivacyRedactor& shared();

    // Every category, for callers that scan for everything.
    static std::set<SensitiveDataCategory> allCategories();

    // Reads the image (Turkish, English, German, Spanish; accurate level) and
    // redacts what the enabled detectors find: solid redactions when `tool`
    // is solidRedact, blur redactions otherwise. Recognition errors are
    // thrown unchanged. Small text is read a second time enlarged.
    // Synchronous and slow.
    PrivacyRedactionReport scanAndCreateRedactions(const QImage& image, AnnotationTool tool, double blurIntensity,
                                                   const std::set<SensitiveDataCategory>& enabledCategories) const;
    // The same through a given recognition engine.
    PrivacyRedactionReport scanAndCreateRedactions(const QImage& image, AnnotationTool tool, double blurIntensity,
                                                   const std::set<SensitiveDataCategory>& enabledCategories,
                                                   VeskTextRecognitionBackend& backend) const;

    // The findings of recognised text, line by line; within a line the
    // detectors run in category order and an earlier match wins an overlap.
    // Where a line carries word boxes, a finding covers the words its match
    // touches (of a word it starts inside of, the word from that
    // character's share of its width on), its padding stopping half-way to
    // the words beside it; otherwise characters are taken as equally wide. Every
    // detector also reads the line with split tokens joined and look-alike
    // prefixes repaired. With the image's size, covers are padded by part of
    // the line height as well as by the fixed margin.
    std::vector<SensitiveFinding> detectSensitiveRegions(const VeskOCRResult& result,
                                                         const std::set<SensitiveDataCategory>& enabledCategories,
                                                         QSize imageSize = {}) const;

    // 13 to 19 ASCII digits (other characters skipped) with a valid Luhn sum.
    static bool passesLuhnCheck(std::string_view text);
    // Exactly 11 ASCII digits (others skipped), not starting with 0, with
    // both check digits right.
    static bool isValidTurkishID(std::string_view text);

private:
    PrivacyRedactionReport scan(const QImage& image, AnnotationTool tool, double blurIntensity,
                                const std::set<SensitiveDataCategory>& enabledCategories,
                                const std::function<VeskOCRResult(const QImage&)>& recognize) const;
    // Reads again, alone and enlarged, the rows of ink the recogniser gave
    // no line for and the lines under a secret's name whose value gave no
    // finding, and puts what it read into `result`. Returns covers for the
    // values under such names that still read as nothing.
    // The same, with the rows of a terminal's `grid` (when there is one) telling which lines wrapped.
    std::vector<SensitiveFinding> detectSensitiveRegions(const VeskOCRResult& result,
                                                         const std::set<SensitiveDataCategory>& enabledCategories,
                                                         QSize imageSize,
                                                         const glimra::privacy::TerminalGrid* grid) const;
    // The findings of one region of the picture (`bounds`, pixels) from its
    // lines of both readings, placed on its grid when it has one; the lines
    // read again go into `result`.
    std::vector<SensitiveFinding> scanRegion(const glimra::privacy::PageInk& regionInk, const QRect& regionBounds,
                                             const std::optional<glimra::privacy::PaneEdge>& pane,
                                             VeskOCRResult& result,
                                             const std::optional<VeskOCRResult>& regionFirstReading,
                                             const std::set<SensitiveDataCategory>& enabledCategories,
                                             const std::function<VeskOCRResult(const QImage&)>& recognize) const;
    std::vector<SensitiveFinding> rereadLines(const glimra::privacy::PageInk& ink, const QRect& bounds,
                                              VeskOCRResult& result,
                                              const std::set<SensitiveDataCategory>& enabledCategories,
                                              const std::function<VeskOCRResult(const QImage&)>& recognize,
                                              const glimra::privacy::TerminalGrid* grid = nullptr) const;
    static std::string maskToken(std::string_view text);
};
