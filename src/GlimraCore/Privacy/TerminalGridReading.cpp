#include "GlimraCore/Privacy/TerminalGridReading.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace glimra::privacy {

namespace {

// A word's cells are those its box covers a quarter of a cell in from
// either side (boxes reach a pixel or two past the glyphs).
constexpr double kCellInset = 0.25;
// Signs no longer than this, over cells without ink, are a window's edge.
constexpr int kMaxEdgeMarkCharacters = 2;

struct PlacedWord {
    VeskOCRWord word;
    int row = 0, first = 0, last = 0;
};

std::optional<PlacedWord> place(const TerminalGrid& grid, QSize size, const VeskOCRWord& word) {
    const double w = size.width(), h = size.height();
    const double left = word.boundingBox.left() * w, right = word.boundingBox.right() * w;
    const double middle = (1.0 - word.boundingBox.center().y()) * h;
    const QRect area = grid.area();
    const double inset = kCellInset * grid.cellSize().width();
    double from = left + inset, to = right - inset;
    if (to < from) from = to = (left + right) / 2;
    if (to < area.left() || from > area.right() + 1 || middle < area.top() || middle > area.bottom() + 1)
        return std::nullopt;
    PlacedWord placed{word, grid.rowAt(middle), grid.columnAt(from), grid.columnAt(to)};
    bool ink = false;
    for (int c = placed.first; c <= placed.last && !ink; ++c) ink = grid.inked(placed.row, c);
    if (!ink && QString::fromStdString(word.text).size() <= kMaxEdgeMarkCharacters) return std::nullopt;
    return placed;
}

// The line read on the grid; nothing when all it held was a window's edge.
std::optional<VeskOCRLine> readLine(const TerminalGrid& grid, QSize size, const VeskOCRLine& line) {
    std::vector<PlacedWord> words;
    for (const auto& word : line.words) {
        auto placed = place(grid, size, word);
        if (!placed) continue;
        // Cells with ink all the way from the word before: one token.
        if (!words.empty() && words.back().row == placed->row && placed->first > words.back().first) {
            PlacedWord& before = words.back();
            bool joined = true;
            for (int c = before.last + 1; c < placed->first && joined; ++c) joined = grid.inked(placed->row, c);
            if (joined) {
                // A cell of ink the recogniser read as nothing is mostly a "_".
                const int unread = std::max(placed->first - before.last - 1, 0);
                const bool underscoreRead = (!before.word.text.empty() && before.word.text.back() == '_') ||
                                            (!placed->word.text.empty() && placed->word.text.front() == '_');
                before.word.text += std::string(underscoreRead ? 0 : unread, '_') + placed->word.text;
                before.word.boundingBox = before.word.boundingBox.united(placed->word.boundingBox);
                before.last = std::max(before.last, placed->last);
                continue;
            }
        }
        words.push_back(std::move(*placed));
    }
    if (words.empty()) return std::nullopt;
    std::string text;
    for (const auto& placed : words) text += (text.empty() ? "" : " ") + placed.word.text;
    if (text == line.text) return line;

    QRectF box = words.front().word.boundingBox;
    for (const auto& placed : words) box = box.united(placed.word.boundingBox);
    VeskOCRLine read(text, QRectF(box.left(), line.boundingBox.top(), box.width(), line.boundingBox.height()),
                     line.confidence);
    for (auto& placed : words) read.words.push_back(std::move(placed.word));
    return read;
}

} // namespace

VeskOCRResult readOnGrid(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& result) {
    std::vector<VeskOCRLine> lines;
    for (const auto& line : result.lines) {
        if (line.words.empty()) {
            lines.push_back(line);
        } else if (auto read = readLine(grid, imageSize, line)) {
            lines.push_back(std::move(*read));
        }
    }
    return VeskOCRResult(std::move(lines));
}

} // namespace glimra::privacy
