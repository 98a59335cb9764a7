#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <unicode/uchar.h>

#include "GlimraCore/Model/AnnotationColor.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace {

const std::vector<std::string> kRecognitionLanguages{"tr-TR", "en-US", "de-DE", "es-ES"};

// Padding around a finding, as fractions of the image width and height.
constexpr double kHorizontalPadding = 0.008;
constexpr double kVerticalPadding = 0.006;
constexpr double kMinFindingSide = 0.015;
constexpr double kMinLineSide = 0.01;

constexpr AnnotationColor kRedactionColor{0.1, 0.09, 0.14, 1};
constexpr double kRedactionStrokeWidth = 4;
constexpr double kRedactionLoupeMagnification = 2;

constexpr int kMinCardDigits = 13;
constexpr int kMaxCardDigits = 19;
constexpr int kMinIbanCharacters = 15;
constexpr int kMaxIbanCharacters = 34;
constexpr int kMinPhoneDigits = 10;
constexpr int kMaxPhoneDigits = 15;
constexpr int kTurkishIDDigits = 11;

// Masked previews: shorter matches show fewer of their characters, so a
// short secret is never shown almost whole.
constexpr std::size_t kMinMaskedCharacters = 7;
constexpr std::size_t kMediumMaskedCharacters = 12;
constexpr std::size_t kLongMaskedCharacters = 16;
constexpr std::string_view kFullMask = "••••";
constexpr std::string_view kInnerMask = "•••";

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

int numericCount(const icu::UnicodeString& text) {
    int count = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const auto type = u_charType(text.char32At(i));
        if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER) ++count;
    }
    return count;
}

std::vector<int> asciiDigits(std::string_view text) {
    std::vector<int> digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c - '0');
    return digits;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

using Acceptance = std::function<bool(const icu::UnicodeString&)>;

struct Detector {
    SensitiveDataCategory category;
    const icu::RegexPattern& pattern;
    Acceptance accepts;   // empty: every match
};

const std::vector<Detector>& detectors() {
    static const std::vector<Detector> list = [] {
        const auto& p = SensitivePatterns::shared();
        using C = SensitiveDataCategory;
        return std::vector<Detector>{
            {C::apiKeyToken, p.apiKey, {}},
            {C::secretAssignment, p.secretAssignment, {}},
            {C::email, p.email, {}},
            {C::iban, p.iban,
             [](const icu::UnicodeString& match) {
                 icu::UnicodeString compact(match);
                 compact.findAndReplace(icu::UnicodeString(u' '), icu::UnicodeString());
                 const int characters = compact.countChar32();
                 return characters >= kMinIbanCharacters && characters <= kMaxIbanCharacters;
             }},
            {C::creditCard, p.creditCardCandidate,
             [](const icu::UnicodeString& match) {
                 const int digits = numericCount(match);
                 return digits >= kMinCardDigits && digits <= kMaxCardDigits
                     && SmartPrivacyRedactor::passesLuhnCheck(utf8(match));
             }},
            {C::turkishID, p.tcknCandidate,
             [](const icu::UnicodeString& match) { return SmartPrivacyRedactor::isValidTurkishID(utf8(match)); }},
            {C::phoneNumber, p.phone,
             [](const icu::UnicodeString& match) {
                 const int digits = numericCount(match);
                 return digits >= kMinPhoneDigits && digits <= kMaxPhoneDigits;
             }},
            {C::ipAddress, p.ip,
             [](const icu::UnicodeString& match) {
                 return match != icu::UnicodeString(u"127.0.0.1") && match != icu::UnicodeString(u"0.0.0.0");
             }},
        };
    }();
    return list;
}

struct Candidate {
    int32_t start = 0;
    int32_t end = 0;   // exclusive, UTF-16 units of the line
    SensitiveDataCategory category;
    icu::UnicodeString text;
};

// The line as the detectors see it: white space that text recognition put
// between a letter or digit and a hyphen or underscore (either order) is
// dropped, since it tends to split monospaced tokens ("sk-proj -4fX…"),
// which would leave the rest of a key uncovered. `origin` maps each code
// unit of the view back to the line.
struct MatchingView {
    icu::UnicodeString text;
    std::vector<int32_t> origin;
};

bool isJoiner(UChar32 c) { return c == u'-' || c == u'_'; }

MatchingView matchingView(const icu::UnicodeString& line) {
    MatchingView view;
    const int32_t length = line.length();
    for (int32_t i = 0; i < length; ++i) {
        const UChar c = line.charAt(i);
        if (u_isUWhiteSpace(c) && i > 0) {
            int32_t end = i;
            while (end < length && u_isUWhiteSpace(line.charAt(end))) ++end;
            if (end < length) {
                const UChar before = line.charAt(i - 1);
                const UChar after = line.charAt(end);
                if ((u_isalnum(before) && isJoiner(after)) || (isJoiner(before) && u_isalnum(after))) {
                    i = end - 1;
                    continue;
                }
            }
        }
        view.text.append(c);
        view.origin.push_back(i);
    }
    return view;
}

void collect(const Detector& detector, const MatchingView& view, std::vector<Candidate>& out) {
    const icu::UnicodeString& line = view.text;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(detector.pattern.matcher(line, status));
    if (U_FAILURE(status) || !matcher) return;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status) || end <= start) break;
        icu::UnicodeString text = line.tempSubStringBetween(start, end);
        if (detector.accepts && !detector.accepts(text)) continue;
        out.push_back({view.origin[start], view.origin[end - 1] + 1, detector.category, std::move(text)});
    }
}

// A word of the line with the UTF-16 range its text takes in the line.
struct PlacedWord {
    int32_t start = 0;
    int32_t end = 0;
    QRectF box;   // normalised, bottom-left origin
};

// Places the words in the line text in order; nothing when one is missing.
std::optional<std::vector<PlacedWord>> placeWords(const icu::UnicodeString& line,
                                                  const std::vector<VeskOCRWord>& words) {
    if (words.empty()) return std::nullopt;
    std::vector<PlacedWord> placed;
    int32_t cursor = 0;
    for (const auto& word : words) {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(word.text);
        if (text.isEmpty()) return std::nullopt;
        const int32_t at = line.indexOf(text, cursor);
        if (at < 0) return std::nullopt;
        placed.push_back({at, at + text.length(), word.boundingBox});
        cursor = at + text.length();
    }
    return placed;
}

struct Span {
    double left, top, right, bottom;   // top-left space, before padding
};

// The union of the words a match touches, provided every visible character
// of the match lies in one of them.
std::optional<Span> wordSpan(const icu::UnicodeString& line, const std::vector<PlacedWord>& words, int32_t start,
                             int32_t end) {
    std::optional<Span> span;
    for (const auto& word : words) {
        if (word.end <= start || word.start >= end) continue;
        const Span box{word.box.left(), 1.0 - word.box.bottom(), word.box.right(), 1.0 - word.box.top()};
        if (!span) span = box;
        else span = Span{std::min(span->left, box.left), std::min(span->top, box.top),
                         std::max(span->right, box.right), std::max(span->bottom, box.bottom)};
    }
    if (!span) return std::nullopt;
    for (int32_t i = start; i < end; ++i) {
        if (u_isUWhiteSpace(line.charAt(i))) continue;
        const bool inWord =
            std::any_of(words.begin(), words.end(), [i](const PlacedWord& w) { return i >= w.start && i < w.end; });
        if (!inWord) return std::nullopt;
    }
    return span;
}

GlimraRect paddedRect(double left, double top, double right, double bottom) {
    const double l = std::max(left - kHorizontalPadding, 0.0);
    const double r = std::min(right + kHorizontalPadding, 1.0);
    const double t = std::max(top - kVerticalPadding, 0.0);
    const double b = std::min(bottom + kVerticalPadding, 1.0);
    return {l, t, std::max(r - l, kMinFindingSide), std::max(b - t, kMinFindingSide)};
}

} // namespace

SmartPrivacyRedactor& SmartPrivacyRedactor::shared() {
    static SmartPrivacyRedactor redactor;
    return redactor;
}

std::set<SensitiveDataCategory> SmartPrivacyRedactor::allCategories() {
    const auto cases = allCases<SensitiveDataCategory>();
    return {cases.begin(), cases.end()};
}

PrivacyRedactionReport SmartPrivacyRedactor::scanAndCreateRedactions(
    const QImage& image, AnnotationTool tool, double blurIntensity,
    const std::set<SensitiveDataCategory>& enabledCategories) const {
    return scan(tool, blurIntensity, enabledCategories,
                [&] { return VeskVisionServices::recognizeText(image, kRecognitionLanguages, true); });
}

PrivacyRedactionReport SmartPrivacyRedactor::scanAndCreateRedactions(
    const QImage& image, AnnotationTool tool, double blurIntensity,
    const std::set<SensitiveDataCategory>& enabledCategories, VeskTextRecognitionBackend& backend) const {
    return scan(tool, blurIntensity, enabledCategories,
                [&] { return VeskVisionServices::recognizeText(image, kRecognitionLanguages, true, backend); });
}

PrivacyRedactionReport SmartPrivacyRedactor::scan(AnnotationTool tool, double blurIntensity,
                                                  const std::set<SensitiveDataCategory>& enabledCategories,
                                                  const std::function<VeskOCRResult()>& recognize) const {
    const auto started = std::chrono::steady_clock::now();
    const VeskOCRResult result = recognize();
    PrivacyRedactionReport report;
    report.findings = detectSensitiveRegions(result, enabledCategories);
    const AnnotationTool redaction =
        tool == AnnotationTool::solidRedact ? AnnotationTool::solidRedact : AnnotationTool::blurRedact;
    for (const auto& finding : report.findings) {
        const GlimraRect& r = finding.normalizedTopLeftRect;
        report.annotations.emplace_back(QUuid::createUuid(), redaction,
                                        GlimraPoint{clampUnit(r.minX()), clampUnit(r.minY())},
                                        GlimraPoint{clampUnit(r.maxX()), clampUnit(r.maxY())},
                                        std::vector<GlimraPoint>{}, kRedactionColor, kRedactionStrokeWidth,
                                        std::string(), 1, blurIntensity, kRedactionLoupeMagnification);
    }
    report.scannedLineCount = static_cast<std::int64_t>(result.lines.size());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    report.elapsedMs = std::max<std::int64_t>(std::llround(ms), 1);
    return report;
}

std::vector<SensitiveFinding> SmartPrivacyRedactor::detectSensitiveRegions(
    const VeskOCRResult& result, const std::set<SensitiveDataCategory>& enabledCategories) const {
    std::vector<SensitiveFinding> findings;
    for (const auto& line : result.lines) {
        if (line.text.empty()) continue;
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(line.text);
        const double n = std::max<int32_t>(text.length(), 1);

        const QRectF& box = line.boundingBox;
        const double x = clampUnit(box.left());
        const double y = clampUnit(1.0 - box.bottom());
        const double width = std::clamp(box.width(), kMinLineSide, 1.0);
        const double height = std::clamp(box.height(), kMinLineSide, 1.0);

        const MatchingView view = matchingView(text);
        std::vector<Candidate> candidates;
        for (const auto& detector : detectors())
            if (enabledCategories.count(detector.category)) collect(detector, view, candidates);

        const auto words = placeWords(text, line.words);
        std::vector<std::pair<int32_t, int32_t>> accepted;
        for (const auto& candidate : candidates) {
            const bool overlaps = std::any_of(accepted.begin(), accepted.end(), [&](const auto& range) {
                return candidate.start < range.second && range.first < candidate.end;
            });
            if (overlaps) continue;
            accepted.emplace_back(candidate.start, candidate.end);

            GlimraRect rect;
            const auto span = words ? wordSpan(text, *words, candidate.start, candidate.end) : std::nullopt;
            if (span) {
                rect = paddedRect(span->left, std::min(span->top, y), span->right,
                                  std::max(span->bottom, y + height));
            } else {
                const double s = candidate.start / n;
                const double e = candidate.end / n;
                rect = paddedRect(x + s * width, y, x + e * width, y + height);
            }
            findings.push_back({QUuid::createUuid(), candidate.category, maskToken(utf8(candidate.text)), rect});
        }
    }
    return findings;
}

bool SmartPrivacyRedactor::passesLuhnCheck(std::string_view text) {
    const std::vector<int> digits = asciiDigits(text);
    const int count = static_cast<int>(digits.size());
    if (count < kMinCardDigits || count > kMaxCardDigits) return false;
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
        int d = *it;
        if (doubled) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

bool SmartPrivacyRedactor::isValidTurkishID(std::string_view text) {
    const std::vector<int> d = asciiDigits(text);
    if (static_cast<int>(d.size()) != kTurkishIDDigits || d[0] == 0) return false;
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    const int tenth = ((7 * odd - even) % 10 + 10) % 10;
    if (d[9] != tenth) return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += d[i];
    return d[10] == sum % 10;
}

std::string SmartPrivacyRedactor::maskToken(std::string_view text) {
    const std::string trimmed = platform::text::trimmed(text);
    const std::size_t count = platform::text::characterCount(trimmed);
    if (count < kMinMaskedCharacters) return std::string(kFullMask);
    std::size_t head = 1, tail = 1;
    if (count >= kLongMaskedCharacters) head = 3, tail = 2;
    else if (count >= kMediumMaskedCharacters) head = 2, tail = 1;
    return platform::text::prefix(trimmed, head) + std::string(kInnerMask) + platform::text::suffix(trimmed, tail);
}
