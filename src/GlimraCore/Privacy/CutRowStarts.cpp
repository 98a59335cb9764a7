#include "GlimraCore/Privacy/CutRowStarts.hpp"

#include <QString>
#include <QUuid>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/PixelBox.hpp"
#include "GlimraCore/Privacy/SecretRule.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace glimra::privacy {

namespace {

// Ink in these first columns of a region is a glyph cut by its edge.
constexpr int kCutEdgeColumns = 2;
// Ink pixels there that make a row's start cut (one is noise).
constexpr int kMinCutInkPixels = 2;
// The row's first word starts this share of a line from the edge at most.
constexpr double kMaxFirstWordOffsetLines = 0.6;
// A cut name whose visible end, this many characters or more, ends one of
// these words is that word ("SSWORD" of "PASSWORD"): the name says what it
// would say whole.
constexpr int kMinNameTailCharacters = 4;
constexpr std::string_view kCredentialWords[] = {"PASSWORD", "PASSWD", "PWD",        "PASSPHRASE",  "SECRET",
                                                 "TOKEN",    "APIKEY", "CREDENTIAL", "CREDENTIALS", "COOKIE"};
// A shorter visible end, 2 or 3 characters ("kie" of a cookie, "wd" of
// "dbPwd"), ends words of other meanings too (MOVIE, CROWD): it names a
// credential only for a value of a credential's own shape, 32 or more hex
// digits or a run this long mixing capitals, small letters and digits.
constexpr int kMinShortNameTailCharacters = 2;
constexpr int kMinMixedValueCharacters = 12;
// A word whose box starts less than this share of a cell from the edge
// begins with the cut glyph; one further in, with a whole character.
constexpr double kMaxCutGlyphOffsetCells = 0.25;
// Double quotes inside a value that make it structured text.
constexpr int kMinInnerQuotes = 2;
// Ground kept under a cover above and below its ink, pixels.
constexpr int kCoverMarginPx = 1;
// A finding's preview: nothing of the value.
constexpr std::string_view kMask = "••••";

// Signs around a value that are no part of it: quotes and list separators.
bool isWrapping(QChar c) { return c == u'\'' || c == u'"' || c == u',' || c == u';' || c == u'`'; }

bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

// The characters [first, last] of `word`, its characters a share each of
// its box; as tall as their ink reaches from the box's middle, so the cover
// stays off the rows above and below that the box may reach into.
SensitiveFinding coverOf(const PageInk& ink, const VeskOCRWord& word, int first, int last) {
    const QSize size = ink.size();
    const QRectF& box = word.boundingBox;
    const auto count = std::max<qsizetype>(QString::fromStdString(word.text).size(), 1);
    const double cell = box.width() / double(count);
    const double left = box.left() + first * cell, right = box.left() + (last + 1) * cell;
    const QRect pixels = pixelBox(QRectF(left, box.top(), right - left, box.height()), size).intersected(ink.rect());
    auto inkedRow = [&](int y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (ink.inked(x, y)) return true;
        return false;
    };
    int top = pixels.center().y(), bottom = top;
    if (!inkedRow(top)) top = pixels.top(), bottom = pixels.bottom();
    while (top > pixels.top() && inkedRow(top - 1)) --top;
    while (bottom < pixels.bottom() && inkedRow(bottom + 1)) ++bottom;
    top = std::max(pixels.top(), top - kCoverMarginPx);
    bottom = std::min(pixels.bottom(), bottom + kCoverMarginPx);
    const double h = size.height();
    return {QUuid::createUuid(), SensitiveDataCategory::secretAssignment, std::string(kMask),
            GlimraRect{left, top / h, right - left, (bottom + 1 - top) / h}};
}

// The credential word whose end `tail` is, `minCharacters` of it or more
// (its first character may be a glyph's cut half, read as anything or
// nothing, where `firstMayBeCut`). A short end is none of APIKEY's: a last
// part KEY names cache and sort keys as well.
std::optional<std::string_view> credentialWordEndedBy(const QString& tail, int minCharacters, bool firstMayBeCut) {
    const QString whole = tail.toUpper();
    for (const QString& visible : {whole, firstMayBeCut ? whole.mid(1) : whole}) {
        if (visible.size() < minCharacters) continue;
        for (const std::string_view word : kCredentialWords)
            if (QString::fromUtf8(word.data(), qsizetype(word.size())).endsWith(visible) &&
                (visible.size() >= kMinNameTailCharacters || word != "APIKEY"))
                return word;
    }
    return std::nullopt;
}

// What the visible end of a cut name says: itself when it says something,
// else the credential word it ends, 4 characters of it or more.
NameKind kindOfCutName(const QString& tail) {
    const NameKind kind = nameKind(icu::UnicodeString::fromUTF8(tail.toStdString()));
    // The end of a longer name: an id there is something else's ("…_ID").
    if (kind == NameKind::identifier) return NameKind::describes;
    if (kind != NameKind::plain) return kind;
    if (const auto word = credentialWordEndedBy(tail, kMinNameTailCharacters, true))
        return nameKind(icu::UnicodeString::fromUTF8(std::string(*word)));
    return NameKind::plain;
}

// Whether `value` has a credential's own shape: a long hex run, or a long
// run mixing capitals, small letters and digits with no other shape.
bool hasCredentialShape(const QString& value, const icu::UnicodeString& shaped) {
    const ValueClass shape = valueClass(shaped);
    if (shape == ValueClass::longHex) return true;
    if (shape != ValueClass::longOther || value.size() < kMinMixedValueCharacters) return false;
    auto any = [&](auto test) { return std::any_of(value.begin(), value.end(), test); };
    return any([](QChar c) { return c.isUpper(); }) && any([](QChar c) { return c.isLower(); }) &&
           any([](QChar c) { return c.isDigit(); });
}

} // namespace

std::vector<SensitiveFinding> secretsAtCutRowStarts(const PageInk& ink, const QRect& bounds,
                                                    const VeskOCRResult& lines) {
    std::vector<SensitiveFinding> found;
    const QSize size = ink.size();
    for (const auto& line : lines.lines) {
        if (line.words.empty()) continue;
        const QRect lineBox = pixelBox(line.boundingBox, size);
        const QRect first = pixelBox(line.words.front().boundingBox, size);
        if (first.left() - bounds.left() > kMaxFirstWordOffsetLines * lineBox.height()) continue;
        int cut = 0;
        for (int y = std::max(lineBox.top(), bounds.top()); y <= std::min(lineBox.bottom(), bounds.bottom()); ++y)
            for (int x = bounds.left(); x < bounds.left() + kCutEdgeColumns && x <= bounds.right(); ++x)
                cut += ink.inked(x, y);
        if (cut < kMinCutInkPixels) continue;

        // The value: the first word, less a name cut short before "=" or ":"
        // (the next word when nothing follows those).
        const VeskOCRWord* word = &line.words.front();
        QString text = QString::fromStdString(word->text);
        int start = 0;
        NameKind kind = NameKind::plain;
        bool shortCredentialTail = false;
        const auto sign = std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'=' || c == u':'; });
        if (sign != text.end() && std::all_of(text.begin(), sign, isNameCharacter)) {
            start = int(sign - text.begin()) + 1;
            kind = kindOfCutName(text.left(start - 1));
            // Its first character is a cut glyph's only where its box starts at the edge.
            const double cell = double(first.width()) / std::max<qsizetype>(text.size(), 1);
            const bool firstMayBeCut = first.left() - bounds.left() < kMaxCutGlyphOffsetCells * cell;
            shortCredentialTail =
                credentialWordEndedBy(text.left(start - 1), kMinShortNameTailCharacters, firstMayBeCut).has_value();
            if (start == text.size()) {
                if (line.words.size() < 2) continue;
                word = &line.words[1];
                text = QString::fromStdString(word->text);
                start = 0;
            }
        }
        int end = int(text.size());
        while (start < end && isWrapping(text[start])) ++start;
        while (end > start && isWrapping(text[end - 1])) --end;
        // A further assignment (a connection string) is left to the names it
        // shows; quoted parts inside (`"ts":"2025-…","level":…`) make a line of
        // JSON or code, not a run of random characters.
        const QString rest = text.mid(start, end - start);
        if (rest.isEmpty() || rest.contains(u'=') || rest.count(u'"') >= kMinInnerQuotes) continue;
        // A quote inside closes a quoted value whose opening the cut hides:
        // what follows it (a space read as "_", then a URL) is the next argument.
        const auto quote = std::find_if(rest.begin(), rest.end(), [](QChar c) { return c == u'"' || c == u'\''; });
        end = start + int(quote - rest.begin());
        while (end > start && isWrapping(text[end - 1])) --end;
        const QString value = text.mid(start, end - start);
        if (value.isEmpty()) continue;
        const icu::UnicodeString shaped = icu::UnicodeString::fromUTF8(value.toStdString());
        // Under a name that says nothing (or none left), only a random run is
        // a secret; under a short end of a credential's name, one of a credential's shape too.
        const bool secret = kind != NameKind::plain ? isSecretValue(kind, shaped)
                                                    : valueClass(shaped) == ValueClass::random ||
                                                          (shortCredentialTail && hasCredentialShape(value, shaped));
        if (!secret) continue;
        found.push_back(coverOf(ink, *word, start, end - 1));
    }
    return found;
}

} // namespace glimra::privacy
