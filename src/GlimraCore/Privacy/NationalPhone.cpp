#include "GlimraCore/Privacy/NationalPhone.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <unicode/uchar.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/SensitiveLineViews.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"

namespace glimra::privacy {

namespace {

// Not the tail of a longer number ("1 250 000", "10:30 45 67") nor part of
// a version, path or word; no digit or letter right after it.
constexpr const char* kCandidateExpression =
    R"((?<![\dA-Za-z+.\-/_]|\d[ \-_:])[1-9]\d{1,2}(?:[ \-_]\d{2,4}){2,3}(?![\dA-Za-z]|[.,:/\-_]\d))";

// A vCard's phone label and its parameters right before the number ("TEL;TYPE=cell:").
constexpr const char* kVcardPhoneLabelExpression = R"((?i)(?:^|\s)(?:item\d+\.)?TEL(?:;[^:\s]*)?:\s?$)";

// A vCard's phone label and the number after it: digits and the signs
// numbers are written with, a digit first and last.
constexpr const char* kVcardPhoneValueExpression =
    R"((?i)(?:^|\s)(?:item\d+\.)?TEL(?:;[^:\s]*)?:\s?([+(]?\d[\d ()\-./_]*\d)(?![\dA-Za-z]))";

// A passwd entry up to its comment field: name, password, uid and gid.
constexpr const char* kPasswdEntryExpression = R"(^\s*[a-z_][A-Za-z0-9_.\-]*\$?:[^:\s]*:\d+:\d+:)";

// How many rows above or below a contact list's row its neighbours with addresses may stand.
constexpr double kContactRowsApart = 3.5;

struct Grouping {
    const char16_t* firstDigits; // the digits a number of this grouping starts with
    std::array<int, 4> groups;   // digits per group; 0 past the last
};

// Mobile groupings written without a trunk prefix: Poland, Czechia,
// Slovakia, Portugal and Spain in threes; Spain's 3-2-2-2; Italy's,
// Greece's and North America's 3-3-4; Mexico's 2-4-4; China's 3-4-4;
// Denmark's and Norway's pairs, Norway's 3-2-3.
constexpr Grouping kGroupings[] = {
    {u"456789", {3, 3, 3, 0}}, {u"6789", {3, 2, 2, 2}},     {u"23456789", {3, 3, 4, 0}}, {u"23456789", {2, 4, 4, 0}},
    {u"1", {3, 4, 4, 0}},      {u"23456789", {2, 2, 2, 2}}, {u"49", {3, 2, 3, 0}},
};

bool standsAsField(const icu::UnicodeString& line, int32_t start, int32_t end) {
    auto apart = [](UChar c) { return u_isUWhiteSpace(c) || c == u',' || c == u';' || c == u'"' || c == u'\''; };
    return (start == 0 || apart(line.charAt(start - 1)) || line.charAt(start - 1) == u':') &&
           (end == line.length() || apart(line.charAt(end)));
}

// Whether the row holds a mail address outside [start, end).
bool holdsAnAddressBeside(const icu::UnicodeString& line, int32_t start = 0, int32_t end = 0) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(SensitivePatterns::shared().email.matcher(line, status));
    if (U_FAILURE(status) || !matcher) return false;
    while (matcher->find(status) && U_SUCCESS(status))
        if (matcher->end(status) <= start || matcher->start(status) >= end) return true;
    return false;
}

// Whether [start, end) is a whole sub-field of a passwd entry's comment
// field ("Full Name,Room,607 479 870,").
bool inPasswdComment(const icu::UnicodeString& line, int32_t start, int32_t end) {
    static const auto entry = compileBuiltInPattern(kPasswdEntryExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(entry->matcher(line, status));
    if (U_FAILURE(status) || !matcher || !matcher->lookingAt(status) || U_FAILURE(status)) return false;
    const int32_t commentStart = matcher->end(status);
    const int32_t commentEnd = line.indexOf(u':', commentStart);
    if (start < commentStart || commentEnd < end) return false;
    return (start == commentStart || line.charAt(start - 1) == u',') && (end == commentEnd || line.charAt(end) == u',');
}

// Whether `line` holds an address and a phone: a row of a contact list.
bool isContactListRow(const icu::UnicodeString& line) {
    return holdsAnAddressBeside(line) &&
           (matchesIn(SensitivePatterns::shared().phone, line) || holdsNationalPhone(line));
}

// After a digit and a ",", the tail of a number with thousands separators ("1,607 479 870").
bool afterThousandsSeparator(const icu::UnicodeString& line, int32_t start) {
    return start >= 2 && line.charAt(start - 1) == u',' && u_isdigit(line.charAt(start - 2));
}

bool afterVcardPhoneLabel(const icu::UnicodeString& line, int32_t start) {
    static const auto label = compileBuiltInPattern(kVcardPhoneLabelExpression);
    return matchesIn(*label, line.tempSubStringBetween(0, start));
}

} // namespace

const icu::RegexPattern& nationalPhoneCandidate() {
    static const auto pattern = compileBuiltInPattern(kCandidateExpression);
    return *pattern;
}

bool isNationalMobileGrouping(const icu::UnicodeString& digits) {
    std::vector<int> lengths{0};
    UChar separator = 0;
    for (int32_t i = 0; i < digits.length(); ++i) {
        const UChar c = digits.charAt(i);
        if (u_isdigit(c)) {
            ++lengths.back();
            continue;
        }
        if (separator && c != separator) return false;
        separator = c;
        lengths.push_back(0);
    }
    // A last group of zeros only is an amount's ("450 000 000").
    bool zeros = true;
    for (int32_t i = digits.length() - lengths.back(); i < digits.length() && zeros; ++i)
        zeros = digits.charAt(i) == u'0';
    if (lengths.empty() || lengths.size() > 4 || zeros) return false;
    for (const Grouping& grouping : kGroupings) {
        if (icu::UnicodeString(grouping.firstDigits).indexOf(digits.charAt(0)) < 0) continue;
        bool same = true;
        for (std::size_t k = 0; k < grouping.groups.size() && same; ++k)
            same = k < lengths.size() ? lengths[k] == grouping.groups[k] : grouping.groups[k] == 0;
        if (same) return true;
    }
    return false;
}

bool refusesNationalPhone(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (!isNationalMobileGrouping(line.tempSubStringBetween(start, end))) return true;
    if (inPasswdComment(line, start, end)) return false;
    if (afterThousandsSeparator(line, start)) return true;
    if (afterVcardPhoneLabel(line, start)) return false;
    return !(standsAsField(line, start, end) && holdsAnAddressBeside(line, start, end));
}

bool holdsNationalPhone(const icu::UnicodeString& line) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(nationalPhoneCandidate().matcher(line, status));
    if (U_FAILURE(status) || !matcher) return false;
    while (matcher->find(status) && U_SUCCESS(status))
        if (!refusesNationalPhone(line, matcher->start(status), matcher->end(status))) return true;
    return false;
}

std::vector<RowPart> vcardPhoneValues(const std::vector<icu::UnicodeString>& texts) {
    static const auto pattern = compileBuiltInPattern(kVcardPhoneValueExpression);
    std::vector<RowPart> parts;
    for (std::size_t row = 0; row < texts.size(); ++row) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(texts[row], status));
        if (U_FAILURE(status) || !matcher) continue;
        while (matcher->find(status) && U_SUCCESS(status)) {
            const int32_t start = matcher->start(1, status), end = matcher->end(1, status);
            if (U_FAILURE(status)) break;
            int digits = 0;
            for (int32_t k = start; k < end; ++k) digits += u_isdigit(texts[row].charAt(k)) ? 1 : 0;
            if (digits >= kMinVcardPhoneDigits) parts.push_back({row, start, end});
        }
    }
    return parts;
}

std::vector<RowPart> nationalPhonesBesideAddresses(const std::vector<icu::UnicodeString>& texts,
                                                   const std::vector<PlacedLine>& placed) {
    std::vector<RowPart> parts;
    std::vector<bool> contactRows(texts.size());
    for (std::size_t row = 0; row < texts.size(); ++row) contactRows[row] = isContactListRow(texts[row]);
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const QRectF& box = placed[row].box;
        if (texts[row].isEmpty() || box.height() <= 0) continue;
        bool nearAddress = false;
        for (std::size_t other = 0; other < texts.size() && !nearAddress; ++other) {
            const QRectF& at = placed[other].box;
            nearAddress = other != row && std::abs(at.top() - box.top()) <= kContactRowsApart * box.height() &&
                          at.left() < box.right() && box.left() < at.right() && contactRows[other];
        }
        if (!nearAddress) continue;
        for (const LineView& view : {asRead(texts[row]), digitView(texts[row])}) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexMatcher> matcher(nationalPhoneCandidate().matcher(view.text, status));
            if (U_FAILURE(status) || !matcher) continue;
            while (matcher->find(status) && U_SUCCESS(status)) {
                const int32_t start = matcher->start(status), end = matcher->end(status);
                if (!isNationalMobileGrouping(view.text.tempSubStringBetween(start, end)) ||
                    !standsAsField(view.text, start, end) || afterThousandsSeparator(view.text, start))
                    continue;
                const auto [from, to] = view.lineRange(start, end);
                parts.push_back({row, from, to});
            }
        }
    }
    return parts;
}

} // namespace glimra::privacy
