#include "GlimraCore/Privacy/TerminalGlyphs.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include <QString>

#include <unicode/ustring.h>

namespace glimra::privacy {

namespace {

// Two cells are drawn alike when the ink of one differs from the other's by
// at most this share of the more inked one's: a neighbour's antialiased edge
// may reach in, but a "Q" is no "O".
constexpr double kSameGlyphShare = 0.04;
// A cell that differs by more than this share from the cells most of a
// character's readings fall on (at least `kMinWitnesses` of them) is not that
// character, whatever it was read as.
constexpr double kOtherGlyphShare = 0.25;
constexpr int kMinWitnesses = 2;
// Letters and digits of a token drawn as the page draws them that show the
// token is in no style of its own.
constexpr int kMinPlainNeighbours = 4;
// A word read with up to this many characters more or fewer than its cells,
// or this share of them in a long word, is matched to them character by
// character.
constexpr int kMaxLengthDifference = 3;
constexpr double kMaxLengthDifferenceShare = 0.125;
// Pixel columns on either side of a cell left out when cells are compared:
// a neighbour's glyph may reach into them (most at small sizes).
constexpr int kEdgeColumns = 1;
// The cells' first column (the grid's emptiest) holding at most this share
// of an average column's ink is empty as drawn: glyphs keep inside their
// cells, and the last column is a glyph's own ("d" and "o" differ there).
constexpr double kEmptyEdgeShare = 0.2;
// A cell whose ink (its pixels at half the most inked one's level or more)
// spans at most this share of the cell's height holds a thin sign ("=",
// "-", a quote): small letters reach their x-height, about 0.4 of it.
constexpr double kThinSignHeightShare = 0.34;
// The last character of ASCII.
constexpr char16_t kLastAscii = u'\x7f';
// A cell's levels are scaled so its most inked pixel has this one.
constexpr int kFullLevel = 255;
// Levels of a cell from this one up are its full ink.
constexpr int kNearlyFullLevel = kFullLevel * 3 / 4;
// Levels of a cell from this one up are ink; a cell drawn without shades
// has at most this share of its ink below the full level.
constexpr int kShadeLevel = kFullLevel / 4;
constexpr double kMaxShadedShare = 0.05;

// A word of a reading and the cells it lies on.
struct PlacedWord {
    std::size_t reading = 0, line = 0, word = 0;
    TerminalGrid::CellRun run;
    QString text;
    bool fillsItsCells() const { return run.last - run.first + 1 == text.size(); }
};

struct Cell {
    QRect pixels;            // the pixels compared
    std::vector<int> levels; // each pixel's distance from the ground
    long long ink = 0;
    bool low = false;              // its ink stays within a thin sign's height
    std::map<char16_t, int> reads; // from words with a character for each cell
    std::size_t glyph = 0;

    char16_t read() const {
        return std::max_element(reads.begin(), reads.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }
};

struct Glyph {
    const Cell* drawn = nullptr;   // the first cell drawn so
    std::map<char16_t, int> cells; // how many of its cells read as each character
    bool thick = false;            // every stroke at least two pixels wide
    // Thick and drawn without shades: a bitmap font's bold face. Antialiased
    // glyphs come out thick or not by where they fall on the pixels.
    bool bold = false;
};

bool drawnAlike(const Cell& a, const Cell& b, double share = kSameGlyphShare) {
    const long long most = std::max(a.ink, b.ink);
    const long long allowed = static_cast<long long>(share * double(std::max(most, 1LL)));
    if (std::llabs(a.ink - b.ink) > allowed) return false;
    long long difference = 0;
    for (std::size_t i = 0; i < a.levels.size() && difference <= allowed; ++i)
        difference += std::abs(a.levels[i] - b.levels[i]);
    return difference <= allowed;
}

int levelAt(const PageInk& ink, int x, int y) { return ink.rect().contains(x, y) ? ink.level(x, y) : 0; }

// The level most of a cell's pixels have: 0 on the page's ground, the
// ground's own in a highlighted row or a selected cell.
int groundLevel(const PageInk& ink, const QRect& cell) {
    std::array<int, kFullLevel + 1> counts{};
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (ink.rect().contains(x, y)) ++counts[std::size_t(ink.level(x, y))];
    return int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// A cell's ink measured off the ground most of its pixels lie on: a run of
// cells on a ground of their own the page's grounds left out still shows
// its glyphs, not blocks of ink alike.
struct CellInk {
    const PageInk& ink;
    int ground = 0;
    CellInk(const PageInk& page, const QRect& cell) : ink(page), ground(groundLevel(page, cell)) {}
    int at(int x, int y) const { return std::abs(levelAt(ink, x, y) - ground); }
};

// `levels` as shares of the most inked one's: one glyph drawn in two
// colours (a letter in the prompt's green and in the default grey) has one
// shape.
std::vector<int> scaledToFullInk(std::vector<int> levels) {
    const int most = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    if (most > 0)
        for (int& level : levels) {
            level = level * kFullLevel / most;
            // Faint ink is stretched where the ground around it is flat, so one
            // glyph's strokes may come out a little apart beside another ground.
            if (level >= kNearlyFullLevel) level = kFullLevel;
        }
    return levels;
}

// The ink of `cell`, scaled to its most inked pixel's.
std::vector<int> levelsOf(const PageInk& ink, const QRect& cell) {
    const CellInk drawn(ink, cell);
    std::vector<int> levels;
    levels.reserve(static_cast<std::size_t>(cell.width() * cell.height()));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) levels.push_back(drawn.at(x, y));
    return scaledToFullInk(std::move(levels));
}

// The ink of `cell` as a terminal without a bold face draws its glyph in
// bold: twice, the second time a pixel to the right, so each pixel takes
// its left neighbour's ink over its own.
std::vector<int> overstruckLevelsOf(const PageInk& ink, const QRect& cell) {
    const CellInk drawn(ink, cell);
    int full = 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left() - 1; x <= cell.right(); ++x) full = std::max(full, drawn.at(x, y));
    std::vector<int> levels;
    levels.reserve(static_cast<std::size_t>(cell.width() * cell.height()));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const int own = drawn.at(x, y), left = drawn.at(x - 1, y);
            levels.push_back(own + left - own * left / full);
        }
    return scaledToFullInk(std::move(levels));
}

// Whether every stroke of `cell` is at least two pixels wide, as in a
// glyph drawn twice a pixel apart: no inked pixel (half the cell's most
// inked one's level or more) has ground on both its left and its right.
bool drawnTwiceAcross(const PageInk& ink, const QRect& cell) {
    const CellInk drawn(ink, cell);
    int full = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) full = std::max(full, drawn.at(x, y));
    if (full == 0) return false;
    auto inked = [&](int x, int y) { return 2 * drawn.at(x, y) >= full; };
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (inked(x, y) && !inked(x - 1, y) && !inked(x + 1, y)) return false;
    return true;
}

// Whether a cell's ink is drawn without shades, as a bitmap font draws it:
// hardly any of its inked pixels lie between the ground and the full level.
bool drawnWithoutShades(const std::vector<int>& levels) {
    int inked = 0, shaded = 0;
    for (const int level : levels) {
        if (level < kShadeLevel) continue;
        ++inked;
        if (level < kNearlyFullLevel) ++shaded;
    }
    return inked > 0 && shaded <= kMaxShadedShare * inked;
}

// Signs whose glyphs take little ink ("-", "=", a quote), and letters and
// digits, which take much: a cell's ink tells which of the two it holds.
bool isThinSign(QChar c) { return u_strchr(u"-=_.,:;'\"`~^", c.unicode()) != nullptr; }

// How many pixel rows a cell's ink spans, from its first row with a pixel
// at half the full level or more to its last; `levels` are `width` wide.
int inkHeight(const std::vector<int>& levels, int width) {
    int first = -1, last = -1;
    for (std::size_t i = 0; width > 0 && i < levels.size(); ++i)
        if (levels[i] * 2 >= kFullLevel) {
            const int row = int(i) / width;
            if (first < 0) first = row;
            last = row;
        }
    return first < 0 ? 0 : last - first + 1;
}

// `text` matched to cells whose characters are `known` (where the page
// tells), with as few characters changed, left out or added as can be; one
// character per cell, the cell's `fallback` where neither tells. A cell no
// reading names still tells by its ink (`thin`) whether a thin sign or a
// letter stands in it, so a character read too many is left out where the
// ink says, not merely first ("KEY-\"40F…" keeps its "-" over the "=").
QString alignedToCells(const QString& text, const std::vector<std::optional<char16_t>>& known,
                       const std::vector<bool>& thin, const QString& fallback) {
    const std::size_t n = std::size_t(text.size()), m = known.size();
    auto cost = [&](std::size_t i, std::size_t j) {
        const QChar c = text[int(i)];
        if (!known[j]) {
            // An unknown cell matches any character a little worse than a
            // known one, and one its ink does not suit as badly as another.
            const bool unsuited = thin[j] ? c.isLetterOrNumber() : isThinSign(c);
            return unsuited ? 2 : 1;
        }
        return *known[j] == c.unicode() ? 0 : 2;
    };
    // Half steps in whole numbers: a character left out or added costs 2.
    std::vector<std::vector<int>> best(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = 0; i <= n; ++i) best[i][0] = int(2 * i);
    for (std::size_t j = 0; j <= m; ++j) best[0][j] = int(2 * j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            best[i][j] = std::min({best[i - 1][j - 1] + cost(i - 1, j - 1), best[i - 1][j] + 2, best[i][j - 1] + 2});
    QString out = fallback;
    // Where cells no reading names leave the place of a character read too
    // many (or too few) open, it is taken at the word's end: a token's kind
    // shows in its first characters ("eyJ…", "AKIA…"), which keep their cells.
    for (std::size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && best[i][j] == best[i - 1][j] + 2) {
            --i;
        } else if (j > 0 && best[i][j] == best[i][j - 1] + 2) {
            if (known[j - 1]) out[int(j - 1)] = QChar(*known[j - 1]);
            --j;
        } else {
            out[int(j - 1)] = known[j - 1] ? QChar(*known[j - 1]) : text[int(i - 1)];
            --i, --j;
        }
    }
    return out;
}

// Whether the glyphs of the page reach into their cells' first pixel
// column: the emptiest one of the grid, where a neighbour's edge lies if
// any does. Ink is measured off each cell's own ground: a highlighted
// row's fills every column. The rows holding most of the inked cells decide.
bool glyphsReachAcrossCells(const TerminalGrid& grid, const PageInk& ink) {
    const QRect area = grid.area();
    const int width = grid.cellSize().width(), height = grid.cellSize().height();
    if (width <= 0) return false;
    // Row by row: a few rows in bold (drawn a pixel wider) reach across on
    // a page whose other glyphs keep inside; most rows tell.
    int cellsReaching = 0, cellsInked = 0;
    for (int row = 0; row < grid.rows(); ++row) {
        std::vector<long long> columns(std::size_t(width), 0);
        int inked = 0;
        for (int column = 0; column < grid.columns(); ++column) {
            if (!grid.inked(row, column)) continue;
            ++inked;
            const int left = area.left() + column * width, top = area.top() + row * height;
            const QRect cell(left, top, width, height);
            const int ground = groundLevel(ink, cell);
            for (int y = top; y < top + height; ++y)
                for (int x = left; x < left + width; ++x)
                    if (ink.rect().contains(x, y)) columns[std::size_t(x - left)] += std::abs(ink.level(x, y) - ground);
        }
        long long total = 0;
        for (const long long c : columns) total += c;
        if (inked == 0 || total == 0) continue;
        cellsInked += inked;
        if (double(columns.front()) > kEmptyEdgeShare * double(total) / width) cellsReaching += inked;
    }
    return 2 * cellsReaching > cellsInked;
}

// A page's glyphs in a terminal's bold where it has no bold face: each
// glyph drawn twice, a pixel apart.
struct OverstruckGlyphs {
    // For each glyph whose strokes are all doubled, the characters whose
    // plain glyphs, drawn so, look like it; nothing for the others.
    std::vector<std::optional<std::u16string>> drawnFrom;
    // The characters a plain glyph of the page was voted as.
    std::u16string plain;

    // Whether a glyph in overstruck bold drawn from `drawnFrom` is no
    // `character`: it is one of those it may be drawn from; with none, no
    // character the page draws plain (drawn twice, that looks otherwise).
    bool rulesOut(const std::u16string& drawnFrom, char16_t character) const {
        if (!drawnFrom.empty()) return drawnFrom.find(character) == std::u16string::npos;
        return plain.find(character) != std::u16string::npos;
    }
};

// The glyphs in overstruck bold named as the plain glyphs they are drawn
// from, whatever their own cells read as (a recogniser reads such rows
// worst). Drawn so, small glyphs may merge ("n" and "u", "l" and "I" at
// 6 px wide): a glyph one character draws takes it as its verdict; one
// several draw, none.
OverstruckGlyphs nameOverstruckGlyphs(const PageInk& ink, const std::vector<Glyph>& glyphs,
                                      std::vector<std::optional<char16_t>>& verdicts) {
    const std::vector<std::optional<char16_t>> plain = verdicts;
    OverstruckGlyphs named;
    named.drawnFrom.resize(glyphs.size());
    std::vector<std::optional<Cell>> overstruck(glyphs.size());
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        if (!glyphs[g].thick) continue;
        std::u16string& characters = named.drawnFrom[g].emplace();
        for (std::size_t h = 0; h < glyphs.size(); ++h) {
            if (h == g || !plain[h] || *plain[h] == kUnknownCharacter ||
                characters.find(*plain[h]) != std::u16string::npos)
                continue;
            if (!overstruck[h]) {
                Cell drawn;
                drawn.levels = overstruckLevelsOf(ink, glyphs[h].drawn->pixels);
                for (const int level : drawn.levels) drawn.ink += level;
                overstruck[h] = std::move(drawn);
            }
            if (drawnAlike(*overstruck[h], *glyphs[g].drawn)) characters.push_back(*plain[h]);
        }
        if (characters.size() == 1)
            verdicts[g] = characters.front();
        else if (characters.size() > 1)
            verdicts[g].reset();
    }
    for (std::size_t h = 0; h < glyphs.size(); ++h)
        if (plain[h] && *plain[h] != kUnknownCharacter && !named.drawnFrom[h]) named.plain.push_back(*plain[h]);
    // A glyph of a bold face no plain one drawn twice looks like keeps its
    // own vote, but not on one cell read as a character the page draws
    // plain: "{" in bold read once as "Q".
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const auto& drawnFrom = named.drawnFrom[g];
        if (!glyphs[g].bold || !drawnFrom || !drawnFrom->empty() || !verdicts[g]) continue;
        const auto read = glyphs[g].cells.find(*verdicts[g]);
        if (read != glyphs[g].cells.end() && read->second < kMinWitnesses && named.rulesOut(*drawnFrom, read->first))
            verdicts[g].reset();
    }
    return named;
}

} // namespace

std::vector<VeskOCRResult> readByGlyphs(const TerminalGrid& grid, const PageInk& ink,
                                        const std::vector<VeskOCRResult>& readings) {
    const QSize size = ink.size(), cellSize = grid.cellSize();
    const QRect area = grid.area();
    // Cells are compared without the columns a neighbour may reach into.
    const int lastEdge = glyphsReachAcrossCells(grid, ink) ? kEdgeColumns : 0;

    // The words on the grid, and every inked cell under them; the words
    // with a character for each cell tell what their cells read as.
    std::vector<PlacedWord> placed;
    std::map<std::pair<int, int>, Cell> cells;
    for (std::size_t r = 0; r < readings.size(); ++r)
        for (std::size_t l = 0; l < readings[r].lines.size(); ++l) {
            const auto& words = readings[r].lines[l].words;
            // The row most of the line's characters lie on; a word whose
            // box reaches into another row ("'" for the top of a "_") is
            // left as it is.
            std::map<int, int> rows;
            for (const auto& word : words)
                if (const auto run = grid.cellsUnder(word.boundingBox, size))
                    rows[run->row] += int(QString::fromStdString(word.text).size());
            const auto lineRow = std::max_element(rows.begin(), rows.end(),
                                                  [](const auto& a, const auto& b) { return a.second < b.second; });
            for (std::size_t w = 0; w < words.size(); ++w) {
                auto run = grid.cellsUnder(words[w].boundingBox, size);
                if (run && run->row != lineRow->first) continue;
                const QString read = QString::fromStdString(words[w].text);
                // A box a cell off a token the word fills: the token's cells.
                if (run && run->last - run->first + 1 != read.size())
                    if (const auto token = grid.tokenAt(run->row, run->first, 1);
                        token && token->second - token->first + 1 == read.size() &&
                        std::abs(token->first - run->first) <= 1 && std::abs(token->second - run->last) <= 1)
                        run->first = token->first, run->last = token->second;
                PlacedWord word{r, l, w, run.value_or(TerminalGrid::CellRun{}), read};
                if (!run || word.text.isEmpty() ||
                    std::any_of(word.text.begin(), word.text.end(), [](QChar c) { return c.isSurrogate(); }) ||
                    std::abs(run->last - run->first + 1 - int(word.text.size())) >
                        std::max(kMaxLengthDifference, int(kMaxLengthDifferenceShare * (run->last - run->first + 1))))
                    continue;
                for (int column = run->first; column <= run->last; ++column) {
                    if (!grid.inked(run->row, column)) continue;
                    Cell& at = cells[{run->row, column}];
                    if (at.levels.empty()) {
                        // Inside its first column, and its last where the neighbours' edges reach.
                        at.pixels = QRect(area.left() + column * cellSize.width() + kEdgeColumns,
                                          area.top() + run->row * cellSize.height(),
                                          cellSize.width() - kEdgeColumns - lastEdge, cellSize.height());
                        at.levels = levelsOf(ink, at.pixels);
                        for (const int level : at.levels) at.ink += level;
                        at.low = inkHeight(at.levels, cellSize.width() - kEdgeColumns - lastEdge) <=
                                 kThinSignHeightShare * cellSize.height();
                    }
                    if (word.fillsItsCells()) ++at.reads[word.text[column - run->first].unicode()];
                }
                placed.push_back(std::move(word));
            }
        }

    // Half the ink of the middle cell: less is a thin sign ("_", ".", "-").
    std::vector<long long> inks;
    for (const auto& [where, at] : cells) inks.push_back(at.ink);
    std::nth_element(inks.begin(), inks.begin() + std::ptrdiff_t(inks.size() / 2), inks.end());
    const long long thinInk = inks.empty() ? 0 : inks[inks.size() / 2] / 2;

    std::vector<Glyph> glyphs;
    for (auto& [where, at] : cells) {
        auto alike = std::find_if(glyphs.begin(), glyphs.end(),
                                  [&](const Glyph& glyph) { return drawnAlike(*glyph.drawn, at); });
        if (alike == glyphs.end()) {
            const bool thick = drawnTwiceAcross(ink, at.pixels);
            alike = glyphs.insert(glyphs.end(), Glyph{&at, {}, thick, thick && drawnWithoutShades(at.levels)});
        }
        at.glyph = std::size_t(alike - glyphs.begin());
        if (!at.reads.empty()) ++alike->cells[at.read()];
    }
    // A character belongs to the glyph most of its cells are drawn as, among
    // the glyphs of one weight: a page with more of its letters in a bitmap
    // font's bold face than plain still reads its plain rows by their own glyphs.
    std::map<std::pair<bool, char16_t>, std::size_t> homes;
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        for (const auto& [character, count] : glyphs[g].cells) {
            const auto known = homes.find({glyphs[g].bold, character});
            if (known == homes.end() || glyphs[known->second].cells.at(character) < count)
                homes[{glyphs[g].bold, character}] = g;
        }
    // The glyph a character read in a cell of glyph `g` belongs to: of g's
    // weight, or of the other where the page draws it in that one only.
    auto homeOf = [&](char16_t character, std::size_t g) {
        const auto own = homes.find({glyphs[g].bold, character});
        return own != homes.end() ? own->second : homes.at({!glyphs[g].bold, character});
    };
    // What each glyph is: the character most of its cells read as, of those
    // that belong to it; nothing on a tie.
    std::vector<std::optional<char16_t>> verdicts(glyphs.size());
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        int best = 0, runnerUp = 0;
        for (const auto& [character, count] : glyphs[g].cells) {
            if (homeOf(character, g) != g) continue;
            if (count > best) {
                runnerUp = best, best = count;
                verdicts[g] = character;
            } else {
                runnerUp = std::max(runnerUp, count);
            }
        }
        if (best == runnerUp) verdicts[g].reset();
        // A terminal prints ASCII; a sign outside it ("»", "”", "®") is a
        // small sign misread when the glyph's cells also read as an ASCII
        // one, and a letter misread when they read as that letter more often
        // ("¥" for a "V" drawn otherwise than most of the page's). Read on
        // too few cells to be sure, it is no character the vote can tell
        // ("£" for the page's one "{").
        if (verdicts[g] && *verdicts[g] > kLastAscii) {
            const int asRead = glyphs[g].cells.at(*verdicts[g]);
            int most = 0;
            for (const auto& [character, count] : glyphs[g].cells) {
                if (character > kLastAscii || QChar(character).isSpace()) continue;
                const int needed = QChar(character).isLetterOrNumber() ? asRead + 1 : kMinWitnesses;
                if (count >= needed && count > most) most = count, verdicts[g] = character;
            }
            if (*verdicts[g] > kLastAscii && asRead < kMinWitnesses) verdicts[g] = kUnknownCharacter;
        }
    }
    const OverstruckGlyphs overstruck = nameOverstruckGlyphs(ink, glyphs, verdicts);
    // Whether a cell is drawn otherwise than the character it was read as
    // where most of that character's cells are: in another style, or another
    // character. A glyph in overstruck bold is its plain one drawn twice.
    auto offItsCharacter = [&](const Cell& at) {
        if (at.reads.empty() || (overstruck.drawnFrom[at.glyph] && !overstruck.drawnFrom[at.glyph]->empty()))
            return false;
        const char16_t read = at.read();
        if (!QChar(read).isLetterOrNumber()) return false;
        const std::size_t own = homeOf(read, at.glyph);
        return own != at.glyph && !drawnAlike(*glyphs[own].drawn, at, kOtherGlyphShare);
    };
    // Whether the other letters and digits of the cell's token, at least
    // kMinPlainNeighbours of them, are all drawn as their characters are on the page.
    auto standsAloneInItsToken = [&](int row, int column) {
        const auto token = grid.tokenAt(row, column);
        if (!token) return false;
        int plain = 0;
        for (int c = token->first; c <= token->second; ++c) {
            const auto found = cells.find({row, c});
            if (c == column || found == cells.end() || found->second.reads.empty() ||
                !QChar(found->second.read()).isLetterOrNumber())
                continue;
            if (offItsCharacter(found->second)) return false;
            ++plain;
        }
        return plain >= kMinPlainNeighbours;
    };
    // What a cell is: its glyph's verdict; or, read as a character drawn
    // quite otherwise on the page, some other character.
    auto characterOf = [&](int row, int column) -> std::optional<char16_t> {
        const auto found = cells.find({row, column});
        if (found == cells.end()) return std::nullopt;
        const Cell& at = found->second;
        if (verdicts[at.glyph]) return verdicts[at.glyph];
        if (at.reads.empty()) return std::nullopt;
        const char16_t read = at.read();
        if (const auto& drawnFrom = overstruck.drawnFrom[at.glyph])
            return overstruck.rulesOut(*drawnFrom, read) ? std::optional<char16_t>(kUnknownCharacter) : std::nullopt;
        // Small signs change too much with their neighbours' edges to tell.
        if (!QChar(read).isLetterOrNumber()) return std::nullopt;
        const std::size_t ownGlyph = homeOf(read, at.glyph);
        const Glyph& own = glyphs[ownGlyph];
        if (ownGlyph == at.glyph || own.cells.at(read) < kMinWitnesses || drawnAlike(*own.drawn, at, kOtherGlyphShare))
            return std::nullopt;
        // The character in another style (bold, at a size where bold fills
        // the cell): the cells drawn like this one read as it more often than
        // as anything else. A style takes a run of characters, so a cell whose
        // token is otherwise drawn as the page's own characters is another
        // character that reads alike wherever it stands ("@" read "g").
        if (standsAloneInItsToken(row, column)) return kUnknownCharacter;
        const auto& alike = glyphs[at.glyph].cells;
        const auto most = std::max_element(alike.begin(), alike.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        return most != alike.end() && most->first == read && most->second >= kMinWitnesses
                   ? std::nullopt
                   : std::optional<char16_t>(kUnknownCharacter);
    };

    std::vector<VeskOCRResult> voted = readings;
    // The words read anew, by reading, line and word: the runs of the
    // word's cells between empty ones, each on its cells.
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::vector<VeskOCRWord>> rewritten;
    for (const PlacedWord& word : placed) {
        std::vector<std::optional<char16_t>> known;
        for (int column = word.run.first; column <= word.run.last; ++column)
            known.push_back(characterOf(word.run.row, column));
        QString text = word.text;
        if (word.fillsItsCells()) {
            // A cell without ink is a space, whatever it was read as.
            for (int i = 0; i < text.size(); ++i)
                if (!grid.inked(word.run.row, word.run.first + i))
                    text[i] = u' ';
                else if (known[std::size_t(i)])
                    text[i] = QChar(*known[std::size_t(i)]);
        } else {
            // Read with characters more or fewer than its cells: the cells'
            // own where known, an empty cell a space, and a cell read as
            // nothing the "_" a thin one mostly is.
            if (std::none_of(known.begin(), known.end(), [](const auto& k) { return k.has_value(); })) continue;
            QString fallback;
            std::vector<bool> thin;
            for (int column = word.run.first; column <= word.run.last; ++column) {
                const auto at = cells.find({word.run.row, column});
                if (at == cells.end()) known[std::size_t(column - word.run.first)] = u' ';
                thin.push_back(at != cells.end() && at->second.low);
                fallback.append(at == cells.end()          ? QChar(u' ')
                                : at->second.ink < thinInk ? QChar(u'_')
                                                           : QChar(kUnknownCharacter));
            }
            text = alignedToCells(word.text, known, thin, fallback);
            // A character put in a cell of overstruck bold that cannot be it is none.
            for (int i = 0; i < text.size(); ++i) {
                const auto at = cells.find({word.run.row, word.run.first + i});
                if (known[std::size_t(i)] || at == cells.end()) continue;
                if (const auto& drawnFrom = overstruck.drawnFrom[at->second.glyph];
                    drawnFrom && overstruck.rulesOut(*drawnFrom, text[i].unicode()))
                    text[i] = QChar(kUnknownCharacter);
            }
        }
        if (text == word.text) continue;
        // The word as its cells show it, where they are.
        auto& pieces = rewritten[{word.reading, word.line, word.word}];
        for (int i = 0; i < text.size();) {
            if (text[i] == u' ') {
                ++i;
                continue;
            }
            int end = i;
            while (end < text.size() && text[end] != u' ') ++end;
            pieces.push_back({text.mid(i, end - i).toStdString(),
                              grid.box(word.run.row, word.run.first + i, word.run.first + end - 1, size)});
            i = end;
        }
    }
    for (std::size_t r = 0; r < voted.size(); ++r)
        for (std::size_t l = 0; l < voted[r].lines.size(); ++l) {
            const auto from = rewritten.lower_bound({r, l, 0});
            if (from == rewritten.end() || std::get<0>(from->first) != r || std::get<1>(from->first) != l) continue;
            VeskOCRLine& line = voted[r].lines[l];
            std::vector<VeskOCRWord> words;
            for (std::size_t w = 0; w < line.words.size(); ++w) {
                const auto anew = rewritten.find({r, l, w});
                if (anew == rewritten.end())
                    words.push_back(line.words[w]);
                else
                    words.insert(words.end(), anew->second.begin(), anew->second.end());
            }
            std::string text;
            QRectF box;
            for (const auto& word : words) {
                text += (text.empty() ? "" : " ") + word.text;
                box = box.isNull() ? word.boundingBox : box.united(word.boundingBox);
            }
            line.words = std::move(words);
            line.text = std::move(text);
            // A line left with no word keeps its place: its ink read as nothing.
            if (!box.isNull()) line.boundingBox = box;
        }
    return voted;
}

} // namespace glimra::privacy
