#include "GlimraCore/Privacy/TerminalPageCovers.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/AssignmentSyntax.hpp"
#include "GlimraCore/Privacy/BlockValues.hpp"
#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/KeyBlockLines.hpp"
#include "GlimraCore/Privacy/SecretRule.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"
#include "GlimraCore/Privacy/TerminalGlyphs.hpp"

namespace glimra::privacy {

namespace {

// A finding lies on the rows whose middle lies this share of a row inside
// its rectangle, the rows it holds nearly whole (a line's box, padded, may
// reach most of the way into the rows around it); or, holding none, on the
// row at its middle.
constexpr double kRowMiddleInset = 0.45;
// A key body goes on for at most this many rows; its rows are at least
// this many columns long.
constexpr int kMaxKeyBodyRows = 120;
constexpr int kMinKeyBodyColumns = 16;
// Unread, a key's body is known by its shape: at least this many rows of one
// run of ink from the left margin, as long as each other and at least this
// many columns, then a shorter one, after a row that ends short of them (a
// value wrapped over rows goes on from a row as long).
constexpr int kMinUnreadKeyRows = 3;
constexpr int kMinUnreadKeyColumns = 40;
// A row read as a key body's holds base64 only ("=" at its end), but for
// one misread sign in this many characters.
constexpr int kCharactersPerMisreadKeySign = 16;
// A row read with at least this many of these signs, none of a key's
// alphabet, is text (a JSON record wrapped over full rows), no key's body.
constexpr int kMinTextSigns = 4;
constexpr std::u16string_view kTextSigns = u"\"{},";
// Just inside the pixel edges, so rounding back to pixels can't reach past them.
constexpr double kPixelEdgeInset = 0.001;
// A cover's outline is drawn on the pixels just outside it.
constexpr int kOutlinePx = 1;
// A pixel this far from its ground is some glyph's: a cover's outline stays
// off it where it may be another row's (a faint antialiased edge counts).
constexpr int kNeighbourInkLevel = 24;
// A cell whose ink lies on at most this share of its rows of pixels holds a
// stroke across ("-", "=", "─"); a row whose inked cells are at least this
// share such strokes, and at least this many, is a rule ("+-----+-----").
constexpr double kMaxStrokeRowShare = 0.25;
constexpr double kMinRuleCellShare = 0.75;
constexpr int kMinRuleCells = 3;
// A box's right edge may reach this share of a cell into the next one.
constexpr double kRightEdgeSlack = 0.25;
constexpr std::string_view kHiddenPreview = "••••";
// Signs a value's token ends before: a query's next pair, a closing quote
// or bracket, the next field or item.
constexpr std::u16string_view kValueEnds = u"&\"',;)]}<>`";
// Signs inside a quoted string after which a value starts (a query's pair,
// a URL's password, a connection string's field).
constexpr std::u16string_view kInnerValueStarts = u"=&?:@;,";

// Whether a value of `category` is of a fixed shape (an address, a number),
// whose match holds it whole; a token (a key, a password) goes on over any
// ink, as a misread sign may have cut its match short.
bool isFixedShape(SensitiveDataCategory category) {
    return category != SensitiveDataCategory::apiKeyToken && category != SensitiveDataCategory::secretAssignment;
}

// Whether `c` may go on a value of `category`'s fixed shape.
bool continuesShape(SensitiveDataCategory category, UChar c) {
    if (c >= u'0' && c <= u'9') return true;
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    std::u16string_view signs;
    switch (category) {
    case SensitiveDataCategory::email:
        return letter || std::u16string_view(u"@._%+-").find(c) != std::u16string_view::npos;
    case SensitiveDataCategory::iban: return letter;
    case SensitiveDataCategory::ipAddress: signs = u"."; break;
    case SensitiveDataCategory::creditCard:
    case SensitiveDataCategory::turkishID:
    case SensitiveDataCategory::phoneNumber: signs = u"-()."; break;
    case SensitiveDataCategory::apiKeyToken:
    case SensitiveDataCategory::secretAssignment: return true;
    }
    return signs.find(c) != std::u16string_view::npos;
}

class Placer {
public:
    Placer(const TerminalGrid& grid, const PageInk& ink, const VeskOCRResult& result)
        : grid_(grid), ink_(ink), size_(ink.size()) {
        for (const auto& line : result.lines) {
            if (line.text.empty()) continue;
            const double middle = (1.0 - line.boundingBox.center().y()) * size_.height();
            texts_[grid.rowAt(middle)].push_back(icu::UnicodeString::fromUTF8(line.text));
            // The characters of words read one to a cell, by cell.
            for (const auto& word : line.words) {
                const icu::UnicodeString text = icu::UnicodeString::fromUTF8(word.text);
                const auto cells = grid.cellsUnder(word.boundingBox, size_);
                if (!cells || text.length() != cells->last - cells->first + 1) continue;
                for (int c = cells->first; c <= cells->last; ++c)
                    read_[{cells->row, c}] = text.charAt(c - cells->first);
            }
        }
    }

    // Whether a column of pixels from y0 to y1 holds ink.
    bool inkOnColumn(int x, int y0, int y1) const {
        if (x < 0 || x >= size_.width()) return false;
        for (int y = std::max(y0, 0); y <= std::min(y1, size_.height() - 1); ++y)
            if (ink_.level(x, y) >= kNeighbourInkLevel) return true;
        return false;
    }

    // Whether a row of pixels from x0 to x1 holds ink.
    bool inkOnRow(int y, int x0, int x1) const {
        if (y < 0 || y >= size_.height()) return false;
        for (int x = std::max(x0, 0); x <= std::min(x1, size_.width() - 1); ++x)
            if (ink_.level(x, y) >= kNeighbourInkLevel) return true;
        return false;
    }

    // Whether the row's ink is a rule drawn across it (a table's "+---+---+",
    // "=====", "───┼───"): no value, whatever it was read as.
    bool drawsARule(int row) const {
        if (const auto known = rules_.find(row); known != rules_.end()) return known->second;
        const int cellHeight = grid_.cellSize().height();
        const int maxStrokeRows = std::max(1, int(kMaxStrokeRowShare * cellHeight));
        int inked = 0, strokes = 0;
        for (int c = 0; c < grid_.columns(); ++c) {
            if (!grid_.inked(row, c)) continue;
            ++inked;
            const QRect px = grid_.cells(row, c, c).intersected(QRect(QPoint(0, 0), size_));
            int inkRows = 0;
            for (int y = px.top(); y <= px.bottom(); ++y) {
                bool ink = false;
                for (int x = px.left(); x <= px.right() && !ink; ++x) ink = PageInk::isInk(ink_.level(x, y));
                inkRows += ink;
            }
            strokes += inkRows > 0 && inkRows <= maxStrokeRows;
        }
        return rules_[row] = strokes >= kMinRuleCells && strokes >= kMinRuleCellShare * inked;
    }

    // The cells, so that their cover's outline (drawn on the pixels just
    // outside it) touches no glyph of another row. The grid's rows start at
    // their emptiest row of pixels, which may hold the ink of the row above
    // (a descender, an underscore) or below (where glyphs touch): where the
    // first holds ink the outline falls on the row after it, where the next
    // row's first holds ink on the row's last; and so it does where those hold
    // none either, as the grid's edge row may be the last one of a row drawn
    // on a ground of its own. A pixel of slack either side stays off a
    // neighbouring cell's glyph; where the cells' own edge column holds no
    // ink, the outline goes on it, whether or not the neighbour's glyph
    // reaches its own edge column (a wide "=" before an address keeps its ink).
    // Past the grid's first or last column lies no cell of the page (a
    // pane's rule, a window's edge): a cover there stays on its own cells.
    GlimraRect rect(int row, int first, int last) const {
        const QSize cell = grid_.cellSize();
        const int top = grid_.area().top() + row * cell.height();
        const int next = top + cell.height();
        const int left = grid_.area().left() + first * cell.width();
        const int after = grid_.area().left() + (last + 1) * cell.width();
        auto clearColumn = [&](int x) { return !inkOnColumn(x, top, next - 1); };
        const bool pageStart = first <= 0, pageEnd = last + 1 >= grid_.columns();
        const int pxLeft = clearColumn(left)                          ? left + kOutlinePx
                           : pageStart || grid_.inked(row, first - 1) ? left
                                                                      : left - kOutlinePx;
        const int pxRight = clearColumn(after - 1)                  ? after - 1 - kOutlinePx
                            : pageEnd || grid_.inked(row, last + 1) ? after - 1
                                                                    : after;
        auto clear = [&](int y) { return !inkOnRow(y, pxLeft - kOutlinePx, pxRight + kOutlinePx); };
        const int pxTop = top + kOutlinePx + (clear(top) && !clear(top + 1) ? 0 : 1);
        const int pxBottom = next - (clear(next) && !clear(next - 1) ? 1 : 1 + kOutlinePx);
        QRect px(QPoint(pxLeft, pxTop), QPoint(pxRight, pxBottom));
        px = px.intersected(QRect(QPoint(0, 0), size_));
        const double w = size_.width(), h = size_.height();
        return GlimraRect{(px.left() + kPixelEdgeInset) / w, (px.top() + kPixelEdgeInset) / h,
                          (px.width() - 2 * kPixelEdgeInset) / w, (px.height() - 2 * kPixelEdgeInset) / h};
    }

    // The rows a finding's rectangle (pixels) lies on.
    std::vector<int> rowsOf(const QRectF& px) const {
        const double h = grid_.cellSize().height();
        std::vector<int> rows;
        for (int r = grid_.rowAt(px.top()); r <= grid_.rowAt(px.bottom()); ++r) {
            const double middle = grid_.cells(r, 0, 0).center().y();
            if (middle >= px.top() + kRowMiddleInset * h && middle <= px.bottom() - kRowMiddleInset * h)
                rows.push_back(r);
        }
        if (rows.empty()) rows.push_back(grid_.rowAt(px.center().y()));
        return rows;
    }

    bool lineMatches(int row, const icu::RegexPattern& pattern) const {
        const auto it = texts_.find(row);
        if (it == texts_.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(),
                           [&](const icu::UnicodeString& t) { return matchesIn(pattern, t); });
    }

    // Whether the cell was read as one of `signs`.
    bool readAs(int row, int column, std::u16string_view signs) const {
        const auto it = read_.find({row, column});
        return it != read_.end() && signs.find(it->second) != std::u16string_view::npos;
    }
    bool endsValue(int row, int column) const { return readAs(row, column, kValueEnds); }

    // The quote a value from `column` of `row` on is the whole of: the
    // nearest quote before it, opened there (read an odd number of times up
    // to it), with no sign between that starts a value inside the string
    // ("https://…?page=5&auth=<value>&format=json" is no quoted value).
    std::optional<UChar> openQuote(int row, int column) const {
        for (int c = column - 1; c >= 0; --c) {
            if (readAs(row, c, kInnerValueStarts)) return std::nullopt;
            const auto it = read_.find({row, c});
            if (it == read_.end() || (it->second != u'"' && it->second != u'\'')) continue;
            const UChar quote = it->second;
            int count = 0;
            for (int before = 0; before <= c; ++before) count += readAs(row, before, std::u16string_view(&quote, 1));
            return count % 2 == 1 ? std::optional<UChar>(quote) : std::nullopt;
        }
        return std::nullopt;
    }

    // The token of `row` from `first` on, grown to the end of the run of ink
    // that `last` ends in, short of a sign read there that ends a value
    // ("…&auth=<value>&format=json\"", "\"<value>\""); nothing when the row
    // holds no ink there. A value of a fixed shape (an address, a phone)
    // goes on only over cells read as its characters or not read at all
    // ("10.0.3.191/hooks": the path is no part of the address).
    std::optional<std::pair<int, int>> span(int row, int first, int last, SensitiveDataCategory category) const {
        auto valueCell = [&](int c) { return grid_.inked(row, c) && !endsValue(row, c); };
        auto goesOn = [&](int c) {
            if (!valueCell(c)) return false;
            if (!isFixedShape(category)) return true;
            const auto it = read_.find({row, c});
            return it == read_.end() || continuesShape(category, it->second);
        };
        int end = last;
        while (end >= first && !valueCell(end)) --end;
        if (end < first) {
            // Signs alone (read for glyphs the recogniser lost) are covered as the ink they are.
            end = last;
            while (end >= first && !grid_.inked(row, end)) --end;
            if (end < first) return std::nullopt;
            int start = first;
            while (start < end && !grid_.inked(row, start)) ++start;
            return std::pair<int, int>{start, grid_.tokenAt(row, end)->second};
        }
        // A value of a fixed shape starts at a cell read as its own character:
        // a box read a little wide takes no label's ":" before an address.
        auto startsShape = [&](int c) {
            if (!isFixedShape(category)) return true;
            const auto it = read_.find({row, c});
            if (it == read_.end()) return true;
            if (category == SensitiveDataCategory::phoneNumber)
                return (it->second >= u'0' && it->second <= u'9') || it->second == u'+' || it->second == u'(';
            return continuesShape(category, it->second);
        };
        int start = first;
        while (start < end && (!valueCell(start) || !startsShape(start))) ++start;
        // A box that reaches only the first cell of the next word ("t (fetch)"
        // after a wrapped link's "…web.gi") ends before that word.
        int run = end;
        while (run > start && grid_.inked(row, run - 1)) --run;
        if (!isFixedShape(category) && run > start && end == run && grid_.inked(row, end + 1)) {
            end = run - 1;
            while (end > start && !grid_.inked(row, end)) --end;
            return std::pair<int, int>{start, end};
        }
        while (goesOn(end + 1)) ++end;
        return std::pair<int, int>{start, end};
    }

    bool reachesLastColumn(int column) const { return grid_.wraps(column); }

    // The first token of the row after `row`, when that row carries on a
    // value that wrapped: it starts at the left margin and no name starts it.
    // A value inside `quote` goes on to the cell before its closing quote,
    // spaces and all ("…\n-----END PRIVATE KEY-----\n\","), or to the
    // row's last ink when the row holds none. A value of a fixed shape (an
    // address, a phone) goes on only over the cells read as its shape's
    // ("10.0." / "8.161/oauth/…" goes on to "8.161"), whatever quote it is in.
    std::optional<std::pair<int, int>> continuation(int row, std::optional<UChar> quote,
                                                    SensitiveDataCategory category) const {
        const int next = row + 1;
        if (next >= grid_.rows()) return std::nullopt;
        const auto tokens = grid_.tokens(next);
        if (tokens.empty() || tokens.front().first != 0 || endsValue(next, 0) || drawsARule(next)) return std::nullopt;
        if (lineMatches(next, SensitivePatterns::shared().assignmentStart)) return std::nullopt;
        // A prompt or a comment ("$ cat …", "# …") starts no token.
        if (const auto it = texts_.find(next); it != texts_.end())
            for (const auto& text : it->second) {
                int32_t i = 0;
                while (i < text.length() && u_isUWhiteSpace(text.charAt(i))) ++i;
                const UChar c = i < text.length() ? text.charAt(i) : u' ';
                if (!((c < 0x80 && u_isalnum(c)) || u_strchr(u"+/-_=.", c))) return std::nullopt;
            }
        if (isFixedShape(category)) {
            auto shaped = [&](int c) {
                const auto it = read_.find({next, c});
                return grid_.inked(next, c) && !endsValue(next, c) &&
                       (it == read_.end() || continuesShape(category, it->second));
            };
            if (!shaped(0)) return std::nullopt;
            int end = 0;
            while (end < tokens.front().second && shaped(end + 1)) ++end;
            return std::pair<int, int>{0, end};
        }
        if (quote) {
            const std::u16string_view closing(&*quote, 1);
            int end = 0;
            while (end < tokens.back().second && !readAs(next, end + 1, closing)) ++end;
            // No closing quote on a row the value cannot go on from: the
            // quote was misread ("db.url='edis://…"), the value ends with its token.
            if (end < tokens.back().second || reachesLastColumn(end)) return std::pair<int, int>{0, end};
        }
        int end = 0;
        while (end < tokens.front().second && !endsValue(next, end + 1)) ++end;
        return std::pair<int, int>{0, end};
    }

    // Where a value that fills its row ends before the name of the next pair,
    // cut in two by the row's end ("…&forma" / "t=json\""): the cell before
    // the "&", ";" or "?" that starts the pair; nothing when the row ends otherwise.
    std::optional<int> beforeCutPair(int row, int first, int last) const {
        auto nameCell = [&](int r, int c) {
            const auto it = read_.find({r, c});
            return it != read_.end() && ((it->second < 0x80 && u_isalnum(it->second)) || it->second == u'_');
        };
        int sign = last;
        while (sign > first && nameCell(row, sign)) --sign;
        if (sign == last || sign <= first || !readAs(row, sign, u"&;?")) return std::nullopt;
        int rest = 0;
        while (nameCell(row + 1, rest)) ++rest;
        if (rest == 0 || !readAs(row + 1, rest, u"=")) return std::nullopt;
        return sign - 1;
    }

    const std::vector<icu::UnicodeString>& textsOf(int row) const {
        static const std::vector<icu::UnicodeString> none;
        const auto it = texts_.find(row);
        return it == texts_.end() ? none : it->second;
    }

    // The cells of the value after the row's first "=" or ":" read on a
    // cell, its quotes left out; nothing when no such sign was read.
    std::optional<std::pair<int, int>> valueAfterSign(int row) const {
        int sign = -1;
        for (int c = 0; c < grid_.columns() && sign < 0; ++c)
            if (readAs(row, c, u"=:")) sign = c;
        if (sign < 0) return std::nullopt;
        const auto tokens = grid_.tokens(row);
        const auto first = std::find_if(tokens.begin(), tokens.end(), [&](const auto& t) { return t.first > sign; });
        if (first == tokens.end()) return std::nullopt;
        int start = first->first, end = tokens.back().second;
        while (start < end && readAs(row, start, u"\"'")) ++start;
        while (end > start && readAs(row, end, u"\"',;")) --end;
        return std::pair<int, int>{start, end};
    }

    // The cells a box (pixels) lies on: its right edge may reach a little into the next cell.
    std::pair<int, int> columnsOf(const QRectF& px) const {
        const double slack = std::min(kRightEdgeSlack * grid_.cellSize().width(), px.width() / 2);
        return {grid_.columnAt(px.left()), grid_.columnAt(px.right() - slack)};
    }

private:
    const TerminalGrid& grid_;
    const PageInk& ink_;
    QSize size_;
    std::map<int, std::vector<icu::UnicodeString>> texts_;
    std::map<std::pair<int, int>, UChar> read_;
    mutable std::map<int, bool> rules_;
};

// Whether a row's reading is key material: base64, "=" only at its end, a
// sign misread now and then; spaces are gaps the recogniser read in it.
bool readsAsKeyRow(const icu::UnicodeString& text) {
    int visible = 0, other = 0;
    bool padding = false;
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar c = text.charAt(i);
        if (u_isUWhiteSpace(c)) continue;
        ++visible;
        const bool base64 = c < 0x80 && (u_isalnum(c) || c == u'+' || c == u'/');
        if (c == u'=')
            padding = true;
        else if (padding || (!base64 && c != kUnknownCharacter))
            ++other;
    }
    return visible > 0 && other <= visible / kCharactersPerMisreadKeySign;
}

SensitiveFinding copyWith(const SensitiveFinding& f, GlimraRect rect) {
    return {QUuid::createUuid(), f.category, f.maskedPreview, rect};
}

} // namespace

std::vector<SensitiveFinding> placeOnGrid(const TerminalGrid& grid, const PageInk& ink, const VeskOCRResult& result,
                                          const std::vector<SensitiveFinding>& findings) {
    const QSize imageSize = ink.size();
    const Placer placer(grid, ink, result);
    const double w = imageSize.width(), h = imageSize.height();
    std::vector<SensitiveFinding> placed;
    std::vector<bool> continued(static_cast<std::size_t>(grid.rows()), false);
    // The rows a finding covers to their ends: where a wrapped value goes on.
    struct RowEnd {
        int row, first;
        SensitiveDataCategory category;
        std::optional<UChar> quote;
    };
    std::vector<RowEnd> rowEnds;

    for (const auto& finding : findings) {
        const GlimraRect& r = finding.normalizedTopLeftRect;
        const QRectF px(r.minX() * w, r.minY() * h, (r.maxX() - r.minX()) * w, (r.maxY() - r.minY()) * h);
        bool first = true;
        for (const int row : placer.rowsOf(px)) {
            const auto [from, to] = placer.columnsOf(px);
            auto cells = placer.span(row, from, to, finding.category);
            if (!cells) continue;
            bool cut = false;
            if (placer.reachesLastColumn(cells->second))
                if (const auto end = placer.beforeCutPair(row, cells->first, cells->second)) {
                    cells->second = *end;
                    cut = true;
                }
            GlimraRect rect = placer.rect(row, cells->first, cells->second);
            placed.push_back(first ? SensitiveFinding{finding.id, finding.category, finding.maskedPreview, rect}
                                   : copyWith(finding, rect));
            first = false;
            if (!cut && placer.reachesLastColumn(cells->second))
                rowEnds.push_back({row, cells->first, finding.category, std::nullopt});
        }
        if (!first) continue;
        // On rows whose ink the grid does not see (a row on a ground of its
        // own, taken for a bar): the cells it lies on, so it stays on its
        // rows. Off the grid (a picture beside the terminal): as found.
        if (!grid.area().contains(px.center().toPoint())) {
            placed.push_back(finding);
            continue;
        }
        const auto [from, to] = placer.columnsOf(px);
        for (const int row : placer.rowsOf(px)) {
            const GlimraRect rect = placer.rect(row, std::max(from, 0), std::min(to, grid.columns() - 1));
            placed.push_back(first ? SensitiveFinding{finding.id, finding.category, finding.maskedPreview, rect}
                                   : copyWith(finding, rect));
            first = false;
        }
    }

    // The quote each value lies inside; a cover from the left margin goes on
    // with the value of the row before.
    std::sort(rowEnds.begin(), rowEnds.end(), [](const RowEnd& a, const RowEnd& b) { return a.row < b.row; });
    for (std::size_t i = 0; i < rowEnds.size(); ++i) {
        RowEnd& end = rowEnds[i];
        end.quote = placer.openQuote(end.row, end.first);
        if (!end.quote && end.first == 0 && i > 0 && rowEnds[i - 1].row == end.row - 1)
            end.quote = rowEnds[i - 1].quote;
    }
    // A value that fills its row goes on at the start of the next, unless
    // that start lies under another line read beside the value's on its
    // row and apart from the value's line, and the row below holds a line
    // under the value's: columns side by side (panes).
    auto boxOf = [](const VeskOCRLine& line) {
        const QRectF& b = line.boundingBox;
        return QRectF(b.left(), 1.0 - b.bottom(), b.width(), b.height());
    };
    auto inColumnBeside = [&](int row, int first, std::pair<int, int> next) {
        const GlimraRect start = placer.rect(row, first, first);
        const GlimraRect below = placer.rect(row + 1, next.first, next.second);
        const double middle = (start.minY() + start.maxY()) / 2, x = (start.minX() + start.maxX()) / 2;
        auto onRow = [&](const QRectF& box) { return box.top() <= middle && middle <= box.bottom(); };
        auto overBelow = [&](const QRectF& box) { return box.left() < below.maxX() && below.minX() < box.right(); };
        const QRectF* own = nullptr;
        std::vector<QRectF> boxes;
        for (const auto& line : result.lines)
            if (!line.text.empty()) boxes.push_back(boxOf(line));
        for (const QRectF& box : boxes)
            if (onRow(box) && box.left() <= x && x <= box.right()) own = &box;
        if (!own || overBelow(*own)) return false;
        // The row below holds a line of the value's own column too.
        const double belowMiddle = (below.minY() + below.maxY()) / 2;
        const bool ownColumnBelow = std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& box) {
            return box.top() <= belowMiddle && belowMiddle <= box.bottom() &&
                   box.left() >= own->left() - (x - start.minX()) * 2 && box.left() < own->right();
        });
        if (!ownColumnBelow) return false;
        return std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& box) {
            return onRow(box) && box.right() <= own->left() && overBelow(box);
        });
    };
    for (std::size_t i = 0; i < rowEnds.size(); ++i) {
        const auto [row, first, category, quote] = rowEnds[i];
        const auto next = placer.continuation(row, quote, category);
        if (!next || continued[static_cast<std::size_t>(row + 1)] || inColumnBeside(row, first, *next)) continue;
        continued[static_cast<std::size_t>(row + 1)] = true;
        placed.push_back({QUuid::createUuid(), category, std::string(kHiddenPreview),
                          placer.rect(row + 1, next->first, next->second)});
        if (placer.reachesLastColumn(next->second)) rowEnds.push_back({row + 1, 0, category, quote});
    }

    // A block's values under the name its label gives on a row above
    // (`variable "db_password" {` … `default = "…"`).
    for (int row = 0; row < grid.rows(); ++row)
        for (const auto& text : placer.textsOf(row)) {
            if (!blockLabelIn(text)) continue;
            std::vector<std::vector<icu::UnicodeString>> rows;
            for (int entry = row + 1; entry < grid.rows() && rows.size() < kMaxBlockRows; ++entry)
                rows.push_back(placer.textsOf(entry));
            const auto block = blockValuesBelow(text, rows);
            if (!block) continue;
            for (const auto& value : block->values) {
                const int entry = row + 1 + static_cast<int>(value.row);
                const icu::UnicodeString& line = rows[value.row][value.text];
                if (!secretPartOf(block->kind,
                                  line.tempSubStringBetween(value.assignment.valueStart, value.assignment.valueEnd)))
                    continue;
                if (const auto cells = placer.valueAfterSign(entry))
                    placed.push_back({QUuid::createUuid(), SensitiveDataCategory::secretAssignment,
                                      std::string(kHiddenPreview), placer.rect(entry, cells->first, cells->second)});
            }
        }

    // A private key's body: the rows after its BEGIN line that are one run
    // of ink from the left margin, as long as the first (the last may be
    // shorter), up to its END line.
    const auto& patterns = SensitivePatterns::shared();
    std::vector<bool> keyBody(static_cast<std::size_t>(grid.rows()), false);
    auto coverBody = [&](int body, int end) {
        if (keyBody[static_cast<std::size_t>(body)]) return;
        keyBody[static_cast<std::size_t>(body)] = true;
        placed.push_back({QUuid::createUuid(), SensitiveDataCategory::secretAssignment, std::string(kHiddenPreview),
                          placer.rect(body, 0, end)});
    };
    // The last cell of a row that is one run of ink from the left margin
    // and no rule (a wide table's, wrapped over full rows).
    auto bodyRowEnd = [&](int row) -> std::optional<int> {
        const auto tokens = grid.tokens(row);
        if (tokens.size() != 1 || tokens.front().first != 0 || placer.drawsARule(row)) return std::nullopt;
        return tokens.front().second;
    };
    for (int row = 0; row < grid.rows(); ++row) {
        if (!placer.lineMatches(row, patterns.keyBlockBegin)) continue;
        int width = -1;
        for (int body = row + 1; body < grid.rows() && body - row <= kMaxKeyBodyRows; ++body) {
            const auto end = bodyRowEnd(body);
            if (!end || placer.lineMatches(body, patterns.keyBlockEnd)) break;
            if (width < 0 && *end + 1 < kMinKeyBodyColumns) break;
            if (width >= 0 && *end > width) break;
            coverBody(body, *end);
            if (width >= 0 && *end < width) break;
            width = *end;
        }
    }
    // And from its END line up, where the BEGIN line was not read: the rows
    // above it as long as the one above them, the last (just above END) no
    // longer.
    for (int row = 1; row < grid.rows(); ++row) {
        if (!placer.lineMatches(row, patterns.keyBlockEnd) &&
            (!placer.lineMatches(row, patterns.keyBlockEdge) || placer.lineMatches(row, patterns.publicBlock)))
            continue;
        const auto last = bodyRowEnd(row - 1);
        if (!last) continue;
        int width = -1, top = row - 1;
        for (int body = row - 2; body >= 0 && row - body <= kMaxKeyBodyRows; --body) {
            const auto end = bodyRowEnd(body);
            if (!end || (width >= 0 && *end != width) || *end < *last) break;
            width = *end;
            top = body;
        }
        if (width + 1 < kMinKeyBodyColumns) continue;
        for (int body = top; body < row; ++body) coverBody(body, *bodyRowEnd(body));
    }
    // And around a row read as a body's (the armour lines are often lost):
    // the rows above and below it that are one run of ink from the left
    // margin, no longer than it, unless a line beside them says it is public.
    // A body wrapped in a narrow pane alternates full rows with rows of a
    // character or two, and its last row may be any length; the armour
    // lines hold spaces and end it.
    {
        std::vector<icu::UnicodeString> texts;
        std::vector<int> rows;
        for (const auto& line : result.lines) {
            texts.push_back(icu::UnicodeString::fromUTF8(line.text));
            rows.push_back(grid.rowAt((1.0 - line.boundingBox.center().y()) * imageSize.height()));
        }
        const std::vector<bool> readBody = keyBlockBodyLines(texts);
        auto armour = [&](int row) {
            return placer.lineMatches(row, patterns.keyBlockBegin) || placer.lineMatches(row, patterns.keyBlockEnd) ||
                   placer.lineMatches(row, patterns.keyBlockEdge);
        };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!readBody[i] || !readsAsKeyRow(texts[i])) continue;
            const int seed = rows[i];
            const auto width = bodyRowEnd(seed);
            // A pane narrower than a key's line wraps each of its lines at
            // the pane's edge, however few columns that is.
            if (!width || (*width + 1 < kMinUnreadKeyColumns && !grid.wraps(*width))) continue;
            int top = seed, bottom = seed;
            auto bodyRow = [&](int row) {
                const auto end = bodyRowEnd(row);
                const auto& read = placer.textsOf(row);
                return std::abs(row - seed) <= kMaxKeyBodyRows && end && *end <= *width && !armour(row) &&
                       std::all_of(read.begin(), read.end(), readsAsKeyRow);
            };
            while (top > 0 && bodyRow(top - 1)) --top;
            while (bottom + 1 < grid.rows() && bodyRow(bottom + 1)) ++bottom;
            if (placer.lineMatches(top - 1, patterns.publicBlock) ||
                placer.lineMatches(bottom + 1, patterns.publicBlock))
                continue;
            for (int body = top; body <= bottom; ++body)
                if (body != seed) coverBody(body, *bodyRowEnd(body));
        }
    }
    // And where neither line was read, by the body's shape, unless a line
    // beside it says it is public.
    auto readAsText = [&](int row) {
        const auto& texts = placer.textsOf(row);
        return std::any_of(texts.begin(), texts.end(), [](const icu::UnicodeString& text) {
            int signs = 0;
            for (int32_t i = 0; i < text.length(); ++i)
                signs += kTextSigns.find(text.charAt(i)) != std::u16string_view::npos;
            return signs >= kMinTextSigns;
        });
    };
    for (int row = 0; row + kMinUnreadKeyRows < grid.rows();) {
        const auto width = bodyRowEnd(row);
        int rows = 0;
        while (width && *width + 1 >= kMinUnreadKeyColumns && bodyRowEnd(row + rows) == width &&
               !readAsText(row + rows))
            ++rows;
        const auto last = bodyRowEnd(row + rows);
        const auto before = row > 0 ? grid.tokens(row - 1) : std::vector<std::pair<int, int>>{};
        const bool alone = before.empty() || (width && before.back().second < *width);
        const bool shaped = rows >= kMinUnreadKeyRows && last && *last < *width && alone;
        if (shaped && !placer.lineMatches(row - 1, patterns.publicBlock) &&
            !placer.lineMatches(row + rows + 1, patterns.publicBlock))
            for (int body = row; body <= row + rows; ++body) coverBody(body, *bodyRowEnd(body));
        row += std::max(rows, 1);
    }
    return placed;
}

} // namespace glimra::privacy
