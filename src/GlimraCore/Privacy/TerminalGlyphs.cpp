#include "GlimraCore/Privacy/TerminalGlyphs.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include <QString>

#include "GlimraCore/Privacy/SensitiveLineInk.hpp"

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

// Where in the readings a character stands.
struct Place {
    std::size_t reading = 0, line = 0, word = 0;
    int index = 0;
};

struct Cell {
    std::vector<int> levels; // each pixel's distance from the ground
    long long ink = 0;
    std::map<char16_t, int> reads;
    std::vector<Place> places;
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

std::vector<int> levelsOf(const QImage& grey, int ground, const QRect& cell) {
    std::vector<int> levels;
    levels.reserve(static_cast<std::size_t>(cell.width() * cell.height()));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            levels.push_back(grey.rect().contains(x, y) ? std::abs(int(grey.constScanLine(y)[x]) - ground) : 0);
    return levels;
}

} // namespace

std::vector<VeskOCRResult> readByGlyphs(const TerminalGrid& grid, const QImage& image,
                                        const std::vector<VeskOCRResult>& readings) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int ground = groundOf(grey);
    const QSize size = image.size(), cell = grid.cellSize();
    const QRect area = grid.area();

    // Every inked cell a word's characters fall on one by one.
    std::map<std::pair<int, int>, Cell> cells;
    for (std::size_t r = 0; r < readings.size(); ++r)
        for (std::size_t l = 0; l < readings[r].lines.size(); ++l) {
            const auto& words = readings[r].lines[l].words;
            for (std::size_t w = 0; w < words.size(); ++w) {
                const QString text = QString::fromStdString(words[w].text);
                const auto run = grid.cellsUnder(words[w].boundingBox, size);
                if (!run || run->last - run->first + 1 != text.size()) continue;
                for (int i = 0; i < text.size(); ++i) {
                    const int column = run->first + i;
                    if (text[i].isSurrogate() || !grid.inked(run->row, column)) continue;
                    Cell& at = cells[{run->row, column}];
                    if (at.levels.empty()) {
                        at.levels = levelsOf(grey, ground,
                                             QRect(area.left() + column * cell.width(),
                                                   area.top() + run->row * cell.height(), cell.width(), cell.height()));
                        for (const int level : at.levels) at.ink += level;
                    }
                    ++at.reads[text[i].unicode()];
                    at.places.push_back({r, l, w, i});
                }
            }
        }

    std::vector<Glyph> glyphs;
    for (auto& [where, at] : cells) {
        auto alike = std::find_if(glyphs.begin(), glyphs.end(),
                                  [&](const Glyph& glyph) { return drawnAlike(*glyph.drawn, at); });
        if (alike == glyphs.end()) alike = glyphs.insert(glyphs.end(), Glyph{&at, {}});
        at.glyph = std::size_t(alike - glyphs.begin());
        ++alike->cells[at.read()];
    }
    // A character belongs to the glyph most of its cells are drawn as.
    std::map<char16_t, std::size_t> home;
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        for (const auto& [character, count] : glyphs[g].cells) {
            const auto known = home.find(character);
            if (known == home.end() || glyphs[known->second].cells.at(character) < count) home[character] = g;
        }
    // What each glyph is: the character most of its cells read as, of those
    // that belong to it; nothing on a tie.
    std::vector<std::optional<char16_t>> verdicts(glyphs.size());
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        int best = 0, runnerUp = 0;
        for (const auto& [character, count] : glyphs[g].cells) {
            if (home.at(character) != g) continue;
            if (count > best) {
                runnerUp = best, best = count;
                verdicts[g] = character;
            } else {
                runnerUp = std::max(runnerUp, count);
            }
        }
        if (best == runnerUp) verdicts[g].reset();
    }

    // A cell of a glyph without a verdict, read as a character drawn quite
    // otherwise on the page, is some other character.
    auto characterOf = [&](const Cell& at) -> std::optional<char16_t> {
        if (verdicts[at.glyph]) return verdicts[at.glyph];
        const char16_t read = at.read();
        const Glyph& own = glyphs[home.at(read)];
        if (home.at(read) != at.glyph && own.cells.at(read) >= kMinWitnesses &&
            !drawnAlike(*own.drawn, at, kOtherGlyphShare))
            return kUnknownCharacter;
        return std::nullopt;
    };

    std::vector<VeskOCRResult> voted = readings;
    std::vector<std::vector<bool>> changed(readings.size());
    for (std::size_t r = 0; r < readings.size(); ++r) changed[r].assign(readings[r].lines.size(), false);
    for (const auto& [where, at] : cells) {
        const auto character = characterOf(at);
        if (!character) continue;
        for (const Place& place : at.places) {
            VeskOCRWord& word = voted[place.reading].lines[place.line].words[place.word];
            QString text = QString::fromStdString(word.text);
            if (text[place.index] == QChar(*character)) continue;
            text[place.index] = QChar(*character);
            word.text = text.toStdString();
            changed[place.reading][place.line] = true;
        }
    }
    for (std::size_t r = 0; r < voted.size(); ++r)
        for (std::size_t l = 0; l < voted[r].lines.size(); ++l) {
            if (!changed[r][l]) continue;
            VeskOCRLine& line = voted[r].lines[l];
            std::string text;
            for (const auto& word : line.words) text += (text.empty() ? "" : " ") + word.text;
            line.text = std::move(text);
        }
    return voted;
}

} // namespace glimra::privacy
