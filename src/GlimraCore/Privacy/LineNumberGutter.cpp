#include "GlimraCore/Privacy/LineNumberGutter.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "GlimraCore/Privacy/TextRegions.hpp"

namespace glimra::privacy {

namespace {

// A line number is at most this many digits, and ends at most this many
// columns from the page's left edge (a pager's 7 columns, a pad of a few).
constexpr int kMaxNumberDigits = 7;
constexpr int kMaxNumberEndColumn = 10;
// At least this many rows read as numbers, and at least this share of the
// rows that carry the band's numbers (a digit alone is often misread).
constexpr int kMinNumberedRows = 4;
constexpr double kMinNumberedShare = 0.25;
// The band's numbers are on at least this share of the rows with ink (this
// larger one where too few were read as numbers); at most this share (and
// one row more: a pager's prompt) holds other ink in it.
constexpr double kMinBandRowShare = 0.5;
constexpr double kMinShapeBandRowShare = 0.8;
constexpr double kMaxCrossingRowShare = 0.1;
// Of the steps between rows read as numbers, at least this share counts
// lines: the number grows by no more than the rows between (a wrapped line
// takes several), and never falls; at least this share of them grows.
constexpr double kMinCountingStepShare = 0.7;
constexpr double kMinGrowingStepShare = 0.25;

// A numbered line that wrapped holds at least this many columns of text.
constexpr int kMinWrappedTextColumns = 40;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number a word read over cells [first, …] of a row gives for the
// number drawn in cells [start, end]: its leading digits, as many as those cells.
std::optional<long long> numberIn(const std::string& text, int first, int start, int end) {
    if (std::abs(first - start) > 1) return std::nullopt;
    const std::size_t digits = std::size_t(end - start + 1);
    if (text.size() < digits || !std::all_of(text.begin(), text.begin() + long(digits), isDigit)) return std::nullopt;
    if (text.size() > digits && isDigit(text[digits])) return std::nullopt;
    return std::stoll(text.substr(0, digits));
}

} // namespace

std::optional<int> lineNumberGutter(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& reading) {
    // The words of each row, by their first cell.
    std::map<int, std::vector<std::pair<int, std::string>>> words;
    for (const auto& line : reading.lines)
        for (const auto& word : line.words)
            if (const auto cells = grid.cellsUnder(word.boundingBox, imageSize))
                words[cells->row].push_back({cells->first, word.text});

    // The column most rows' first run of ink ends in, a number's width from the edge.
    std::map<int, int> ends;
    int inkedRows = 0;
    for (int row = 0; row < grid.rows(); ++row) {
        const auto tokens = grid.tokens(row);
        if (tokens.empty()) continue;
        ++inkedRows;
        const auto [first, last] = tokens.front();
        if (last <= kMaxNumberEndColumn && last - first < kMaxNumberDigits) ++ends[last];
    }
    if (ends.empty()) return std::nullopt;
    const int end = std::max_element(ends.begin(), ends.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first;

    // The rows that carry a number there, and where their text starts.
    int bandRows = 0, text = grid.columns();
    int lastWidth = 0;
    bool widthsFall = false, widthsGrow = false;
    std::vector<std::pair<int, long long>> numbers; // row, number read
    for (int row = 0; row < grid.rows(); ++row) {
        const auto tokens = grid.tokens(row);
        if (tokens.empty() || tokens.front().second != end || end - tokens.front().first >= kMaxNumberDigits) continue;
        ++bandRows;
        const int width = end - tokens.front().first + 1;
        widthsFall = widthsFall || width < lastWidth;
        widthsGrow = widthsGrow || (lastWidth > 0 && width > lastWidth);
        lastWidth = width;
        if (tokens.size() > 1) text = std::min(text, tokens[1].first);
        const auto it = words.find(row);
        if (it == words.end()) continue;
        for (const auto& [first, read] : it->second)
            if (const auto number = numberIn(read, first, tokens.front().first, end)) {
                numbers.push_back({row, *number});
                break;
            }
    }
    if (text < end + 2 || text >= grid.columns()) return std::nullopt;
    // Other ink in the band: a row with text from the edge, or no number's shape.
    int crossing = 0;
    for (int row = 0; row < grid.rows(); ++row) {
        const auto tokens = grid.tokens(row);
        if (tokens.empty() || tokens.front().first >= text) continue;
        const bool number = tokens.front().second == end && end - tokens.front().first < kMaxNumberDigits &&
                            (tokens.size() == 1 || tokens[1].first >= text);
        crossing += !number;
    }
    if (bandRows < kMinBandRowShare * inkedRows || crossing > kMaxCrossingRowShare * inkedRows + 1) return std::nullopt;
    // A digit misread ("29" for "24") puts a number at odds with most of the
    // others read; such numbers, as long as they are few, are left out.
    if (numbers.size() >= std::size_t(kMinNumberedRows)) {
        auto counts = [](const std::pair<int, long long>& a, const std::pair<int, long long>& b) {
            const auto& [early, late] = a.first < b.first ? std::pair(a, b) : std::pair(b, a);
            const long long step = late.second - early.second;
            return step >= 0 && step <= late.first - early.first;
        };
        std::vector<std::pair<int, long long>> agreeing;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            std::size_t agrees = 0;
            for (std::size_t j = 0; j < numbers.size(); ++j) agrees += j != i && counts(numbers[i], numbers[j]);
            if (2 * agrees >= numbers.size() - 1) agreeing.push_back(numbers[i]);
        }
        if (double(agreeing.size()) < kMinCountingStepShare * double(numbers.size())) return std::nullopt;
        numbers = std::move(agreeing);
    }
    const int numbered = int(numbers.size());
    // The numbers read, enough of them, count the page's lines.
    if (numbered >= kMinNumberedRows) {
        int counting = 0, growing = 0;
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            const long long step = numbers[i].second - numbers[i - 1].second;
            counting += step >= 0 && step <= numbers[i].first - numbers[i - 1].first;
            growing += step > 0;
        }
        const double steps = double(numbers.size() - 1);
        if (counting < kMinCountingStepShare * steps || growing < kMinGrowingStepShare * steps) return std::nullopt;
        if (numbered >= kMinNumberedShare * bandRows) return text;
    }
    // Read too seldom (the recogniser may drop a column of short numbers),
    // the band is still known by its shape on nearly every row: numbers
    // that never lose a digit down the page and gain one on it.
    if (bandRows >= kMinShapeBandRowShare * inkedRows && !widthsFall && widthsGrow) return text;
    return std::nullopt;
}

std::optional<int> numberedRowsWrapEdge(const TerminalGrid& grid, int textColumn) {
    std::optional<int> last;
    for (int row = 0; row + 1 < grid.rows(); ++row) {
        const auto tokens = grid.tokens(row);
        const auto next = grid.tokens(row + 1);
        if (tokens.size() < 2 || tokens.front().first >= textColumn || next.empty() || next.front().first < textColumn)
            continue;
        // Only a long line wraps.
        const int end = tokens.back().second;
        if (end + 1 - textColumn < kMinWrappedTextColumns) continue;
        last = std::max(last.value_or(end), end);
    }
    if (!last) return std::nullopt;
    return grid.area().left() + (*last + 1) * grid.cellSize().width();
}

QRect gutterBand(const QRect& bounds, int textLeft) {
    return QRect(QPoint(bounds.left(), bounds.top()), QPoint(textLeft - 1, bounds.bottom()));
}

VeskOCRResult withoutGutter(const VeskOCRResult& reading, const PageInk& ink, const QRect& bounds, int textLeft) {
    TextRegion band, page;
    band.bounds = gutterBand(bounds, textLeft);
    page.bounds = QRect(QPoint(textLeft, bounds.top()), bounds.bottomRight());
    const std::vector<TextRegion> regions{band, page};
    return linesInRegion(splitAtRegionEdges(reading, regions, ink), regions, 1, ink.size());
}

} // namespace glimra::privacy
