#include "GlimraCore/Privacy/TerminalGridReading.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace glimra::privacy {

namespace {

// A row no line lies on is read again when its ink spans this many cells (a
// name and a value at the least).
constexpr int kMinUnreadRowCells = 8;

// Signs no longer than this, over cells without ink, are a window's edge.
constexpr int kMaxEdgeMarkCharacters = 2;
// Pieces of a row this many empty cells apart or fewer are words of one line.
constexpr int kMaxRowPieceGapCells = 1;
// Pieces of a row apart by a sign the recogniser dropped (" = " between a
// name and its value): at most this many cells of ink, blank cells around it.
constexpr int kMaxDroppedSignCells = 1;
constexpr int kMaxDroppedSignGapCells = 3;
// A character the recogniser gave nothing for; the page's other cells drawn
// alike may name it.
constexpr char16_t kUnreadCharacter = u'\uFFFD';
// A run of characters is boxed this share of a cell in from its cells' sides.
constexpr double kCharacterInset = 0.25;

struct PlacedWord {
    VeskOCRWord word;
    int row = 0, first = 0, last = 0;
};

std::optional<PlacedWord> place(const TerminalGrid& grid, QSize size, const VeskOCRWord& word) {
    const auto cells = grid.cellsUnder(word.boundingBox, size);
    if (!cells) return std::nullopt;
    PlacedWord placed{word, cells->row, cells->first, cells->last};
    bool ink = false;
    for (int c = placed.first; c <= placed.last && !ink; ++c) ink = grid.inked(placed.row, c);
    if (!ink && QString::fromStdString(word.text).size() <= kMaxEdgeMarkCharacters) return std::nullopt;
    return placed;
}

// Whether a word holds a character for each of its cells.
bool fillsItsCells(const PlacedWord& placed) {
    return QString::fromStdString(placed.word.text).size() == placed.last - placed.first + 1;
}

// A word read across empty cells, spaces taken for "_" ("example.com_phone:",
// "contact:_jane"), as the words the cells show. Monospaced, the characters
// before a gap are as many as its cells, so a "_" at a gap's first cell (a
// cell off either way) is the gap.
std::vector<PlacedWord> splitAtEmptyCells(const TerminalGrid& grid, QSize size, PlacedWord placed) {
    std::vector<PlacedWord> pieces;
    QString text = QString::fromStdString(placed.word.text);
    for (int c = placed.first + 1; c < placed.last; ++c) {
        if (grid.inked(placed.row, c)) continue;
        int gapEnd = c;
        while (gapEnd + 1 < placed.last && !grid.inked(placed.row, gapEnd + 1)) ++gapEnd;
        const int at = c - placed.first;
        int underscore = -1;
        for (const int i : {at, at - 1, at + 1})
            if (i > 0 && i < text.size() - 1 && text[i] == u'_') {
                underscore = i;
                break;
            }
        if (underscore < 0) {
            c = gapEnd;
            continue;
        }
        int rest = underscore;
        while (rest < text.size() && text[rest] == u'_') ++rest;
        if (rest >= text.size() || underscore == 0) {
            c = gapEnd;
            continue;
        }
        PlacedWord left{{text.left(underscore).toStdString(), grid.box(placed.row, placed.first, c - 1, size)},
                        placed.row,
                        placed.first,
                        c - 1};
        pieces.push_back(std::move(left));
        text = text.mid(rest);
        placed.first = gapEnd + 1;
        c = gapEnd;
    }
    if (pieces.empty()) return {std::move(placed)};
    placed.word = {text.toStdString(), grid.box(placed.row, placed.first, placed.last, size)};
    pieces.push_back(std::move(placed));
    return pieces;
}

// The line read on the grid, a line per row its words lie on (the
// recogniser may take the end of one row into the line of the next); none
// when all it held was a window's edge.
std::vector<VeskOCRLine> readLine(const TerminalGrid& grid, QSize size, const VeskOCRLine& line) {
    std::vector<PlacedWord> pieces;
    for (const auto& word : line.words)
        if (auto placed = place(grid, size, word))
            for (auto& piece : splitAtEmptyCells(grid, size, std::move(*placed))) pieces.push_back(std::move(piece));
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const PlacedWord& a, const PlacedWord& b) { return a.row < b.row; });
    std::vector<PlacedWord> words;
    for (auto& placed : pieces) {
        // Cells with ink all the way from the word before: one token.
        if (!words.empty() && words.back().row == placed.row && placed.first > words.back().first) {
            PlacedWord& before = words.back();
            bool joined = true;
            for (int c = before.last + 1; c < placed.first && joined; ++c) joined = grid.inked(placed.row, c);
            if (joined) {
                // A cell of ink the recogniser read as nothing is mostly a "_".
                const int unread = std::max(placed.first - before.last - 1, 0);
                const bool underscoreRead = (!before.word.text.empty() && before.word.text.back() == '_') ||
                                            (!placed.word.text.empty() && placed.word.text.front() == '_');
                // Cells both words were read over ("TYPE=" and "=pem") are read once.
                const int overlap = before.last - placed.first + 1;
                if (overlap > 0 && fillsItsCells(before) && fillsItsCells(placed))
                    placed.word.text = QString::fromStdString(placed.word.text).mid(overlap).toStdString();
                before.word.text += std::string(underscoreRead ? 0 : unread, '_') + placed.word.text;
                before.word.boundingBox = before.word.boundingBox.united(placed.word.boundingBox);
                before.last = std::max(before.last, placed.last);
                continue;
            }
        }
        words.push_back(std::move(placed));
    }
    if (words.empty()) return {};
    const bool oneRow = words.front().row == words.back().row;
    std::vector<VeskOCRLine> lines;
    for (auto from = words.begin(); from != words.end();) {
        const auto to = std::find_if(from, words.end(), [&](const PlacedWord& w) { return w.row != from->row; });
        std::string text;
        QRectF box = from->word.boundingBox;
        for (auto it = from; it != to; ++it) {
            text += (text.empty() ? "" : " ") + it->word.text;
            box = box.united(it->word.boundingBox);
        }
        if (oneRow && text == line.text) return {line};
        // A row's line is as tall as the recogniser's line, or as its words where it held more rows.
        if (oneRow) box = QRectF(box.left(), line.boundingBox.top(), box.width(), line.boundingBox.height());
        VeskOCRLine read(text, box, line.confidence);
        for (auto it = from; it != to; ++it) read.words.push_back(std::move(it->word));
        lines.push_back(std::move(read));
        from = to;
    }
    return lines;
}

// The cells between two pieces of a row, as words: nothing when they hold
// no ink, one unread character over a lone inked cell with blank cells on
// either side; none at all when the gap is more than that.
std::optional<std::vector<VeskOCRWord>> gapWords(const TerminalGrid& grid, QSize size, int row, int from, int to) {
    const int gap = to - from + 1;
    std::vector<int> inked;
    for (int c = from; c <= to; ++c)
        if (grid.inked(row, c)) inked.push_back(c);
    if (inked.empty()) return gap <= kMaxRowPieceGapCells ? std::optional(std::vector<VeskOCRWord>{}) : std::nullopt;
    if (gap > kMaxDroppedSignGapCells || int(inked.size()) > kMaxDroppedSignCells || inked.front() == from ||
        inked.back() == to)
        return std::nullopt;
    return std::vector<VeskOCRWord>{
        {QString(QChar(kUnreadCharacter)).toStdString(), grid.box(row, inked.front(), inked.back(), size)}};
}

// Pieces of one row the recogniser returned as lines of their own, a space
// or nothing between them ("{ name: …, email:" and "\"ana." at a pane's
// edge), or a lone sign it read as nothing, joined into the row's line
// again: a line that wrapped is known by the whole of its row.
void joinRowPieces(const TerminalGrid& grid, QSize size, std::vector<VeskOCRLine>& lines) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t a = 0; a < lines.size() && !joined; ++a) {
            const auto left = lines[a].words.empty() ? std::nullopt : grid.cellsUnder(lines[a].boundingBox, size);
            if (!left) continue;
            for (std::size_t b = 0; b < lines.size() && !joined; ++b) {
                const auto right =
                    b == a || lines[b].words.empty() ? std::nullopt : grid.cellsUnder(lines[b].boundingBox, size);
                if (!right || right->row != left->row) continue;
                const int gap = right->first - left->last - 1;
                if (gap < 0) continue;
                const auto between = gapWords(grid, size, left->row, left->last + 1, right->first - 1);
                if (!between) continue;
                for (const auto& word : *between) {
                    VeskOCRLine sign(word.text, word.boundingBox, lines[a].confidence);
                    sign.words.push_back(word);
                    lines[a] = joinedPieces(lines[a], sign, true);
                }
                lines[a] = joinedPieces(lines[a], lines[b], gap > 0);
                lines.erase(lines.begin() + std::ptrdiff_t(b));
                joined = true;
            }
        }
    }
}

} // namespace

VeskOCRLine joinedPieces(const VeskOCRLine& left, const VeskOCRLine& right, bool space) {
    VeskOCRLine line = left;
    line.text += (space ? " " : "") + right.text;
    line.boundingBox = left.boundingBox.united(right.boundingBox);
    line.confidence = std::min(left.confidence, right.confidence);
    auto more = right.words.begin();
    if (!space && !line.words.empty() && more != right.words.end()) {
        line.words.back().text += more->text;
        line.words.back().boundingBox = line.words.back().boundingBox.united(more->boundingBox);
        ++more;
    }
    line.words.insert(line.words.end(), more, right.words.end());
    return line;
}

VeskOCRResult readOnGrid(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& result) {
    std::vector<VeskOCRLine> lines;
    for (const auto& line : result.lines) {
        if (line.words.empty()) {
            lines.push_back(line);
        } else {
            for (auto& read : readLine(grid, imageSize, line)) lines.push_back(std::move(read));
        }
    }
    joinRowPieces(grid, imageSize, lines);
    return VeskOCRResult(std::move(lines));
}

std::optional<QRectF> charactersOnGrid(const TerminalGrid& grid, QSize imageSize, const QRectF& wordBox, int length,
                                       int from, int to) {
    const auto cells = grid.cellsUnder(wordBox, imageSize);
    if (!cells || length < 1 || from < 0 || to > length || from >= to) return std::nullopt;
    // Read with characters more or fewer than its cells, the word's
    // characters are counted from either end: the run takes the cells of both.
    const int spare = cells->last - cells->first + 1 - length;
    const int first = std::max(cells->first + from + std::min(spare, 0), cells->first);
    const int last = std::min(cells->first + to - 1 + std::max(spare, 0), cells->last);
    if (last < first) return std::nullopt;
    const QRectF run = grid.box(cells->row, first, last, imageSize);
    // The box reaches a pixel past the cells on either side.
    const double inset = (kCharacterInset * grid.cellSize().width() + 1) / imageSize.width();
    return QRectF(run.left() + inset, wordBox.top(), std::max(run.width() - 2 * inset, 0.0), wordBox.height());
}

std::vector<QRect> unreadGridRows(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& result) {
    std::vector<bool> read(std::size_t(grid.rows()), false);
    for (const auto& line : result.lines)
        if (const auto cells = grid.cellsUnder(line.boundingBox, imageSize)) read[std::size_t(cells->row)] = true;
    std::vector<QRect> rows;
    for (int row = 0; row < grid.rows(); ++row) {
        if (read[std::size_t(row)]) continue;
        const auto tokens = grid.tokens(row);
        if (tokens.empty() || tokens.back().second - tokens.front().first + 1 < kMinUnreadRowCells) continue;
        rows.push_back(grid.cells(row, tokens.front().first, tokens.back().second));
    }
    return rows;
}

} // namespace glimra::privacy
