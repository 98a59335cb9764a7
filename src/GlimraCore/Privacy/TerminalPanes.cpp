#include "GlimraCore/Privacy/TerminalPanes.hpp"

#include "GlimraCore/Privacy/PageInk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glimra::privacy {

namespace {

// A pixel this far from its ground (its most different channel) may be a rule's.
constexpr int kRuleContrast = 32;
// Pixels this close are of one colour.
constexpr int kColourTolerance = 20;
// A dashed rule's gaps (a "|" that stops short of its cell's ends) are
// shorter than this share of a line; text leaves longer ones between its
// rows, but where a glyph reaches both ends of its cell ("|", brackets).
constexpr double kMaxGapLines = 0.3;
// A rule runs at least this many lines, and this share of its region's height…
constexpr double kMinRuleLines = 3;
constexpr double kMinRuleRegionShare = 0.4;
// …with its colour on at least this share of its length.
constexpr double kMinRuleInkShare = 0.65;
// Text drawn across a column (a highlighted column of an editor): pixels of
// a third colour on more than this share of its length.
constexpr double kMaxForeignShare = 0.02;
// A rule may have a second colour on at least this many lines of it (tmux
// draws the half beside the active pane in green), changing at most this often.
constexpr double kMinColourStretchLines = 2;
constexpr int kMaxRuleColourChanges = 2;
// A rule is at most a cell wide (about a line); its columns may lie this far
// apart (a reversed bar with a glyph of the ground's colour in it).
constexpr double kMaxRuleWidthLines = 1.0;
constexpr double kMaxColumnGapLines = 0.25;
// A pane is at least this many lines wide (several cells).
constexpr double kMinPaneWidthLines = 4;
// A pane stops up to this many pixels short of a rule, where they hold no
// text (ink on at most this share of the rule's length): a cover clipped to
// it, its edge rounded out to whole pixels and its outline drawn on that
// edge, leaves the rule's pixels as they are.
constexpr int kRuleClearancePx = 2;
constexpr double kMaxClearanceInkShare = 0.02;
// A pane reaches this share of a line beyond its rules' ends (a dashed
// rule's first and last gaps).
constexpr double kPaneMarginLines = 0.3;

// Whether `pixel` lies between `ground` and `colour` in every channel: the
// two blended (a rule's antialiased end, a subpixel fringe).
bool isBlend(QRgb pixel, QRgb ground, QRgb colour) {
    auto between = [](int p, int g, int c) {
        return p >= std::min(g, c) - kColourTolerance && p <= std::max(g, c) + kColourTolerance;
    };
    return between(qRed(pixel), qRed(ground), qRed(colour)) && between(qGreen(pixel), qGreen(ground), qGreen(colour)) &&
           between(qBlue(pixel), qBlue(ground), qBlue(colour));
}

// A run of a column's pixels off the ground, gaps shorter than the limit bridged.
struct Run {
    int first = 0, last = -1, inked = 0;
    QRgb ground = 0;
    int length() const { return last - first + 1; }
};

// A rule's pixels.
struct Rule {
    int left, right, top, bottom;
    int length() const { return bottom - top + 1; }
};

} // namespace

PaneSplit findPanes(const QImage& picture, const TextRegion& region, const std::vector<TextRegion>& rows,
                    double lineHeight) {
    const QRect area = region.bounds.intersected(picture.rect());
    if (lineHeight <= 0 || area.isEmpty()) return {};
    const int maxGap = int(std::floor(kMaxGapLines * lineHeight));
    const double minLength = std::max(kMinRuleLines * lineHeight, kMinRuleRegionShare * area.height());
    const int minPaneWidth = int(std::ceil(kMinPaneWidthLines * lineHeight));
    if (area.width() < 2 * minPaneWidth || area.height() < minLength) return {};

    std::vector<const TextRegion*> rowsHere;
    auto groundAt = [&](int x, int y) {
        for (const TextRegion* row : rowsHere)
            if (row->bounds.contains(x, y)) return row->ground;
        return region.ground;
    };
    auto rowsAt = [&](int y) {
        rowsHere.clear();
        for (const auto& row : rows)
            if (row.bounds.top() <= y && y <= row.bounds.bottom()) rowsHere.push_back(&row);
    };
    // One pass over the region: each column's longest run off the ground.
    const auto columns = static_cast<std::size_t>(area.width());
    std::vector<Run> current(columns), longest(columns);
    std::vector<int> inked(columns, 0);
    auto close = [&](std::size_t c) {
        if (current[c].inked > 0 && current[c].length() > longest[c].length()) longest[c] = current[c];
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        rowsAt(y);
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            const QRgb ground = groundAt(x, y);
            if (PageInk::colourDistance(pixel, ground) <= kRuleContrast) continue;
            const auto c = static_cast<std::size_t>(x - area.left());
            ++inked[c];
            Run& run = current[c];
            // A rule stops where a row of another ground starts (a status
            // row), however close the text on that row comes to its end.
            if (run.inked == 0 || y - run.last - 1 > maxGap || ground != run.ground) {
                close(c);
                run = {y, y, 1, ground};
                continue;
            }
            run.last = y;
            ++run.inked;
        }
    }
    for (std::size_t c = 0; c < columns; ++c) close(c);

    // Columns whose run is long and mostly inked, side by side; a rule when
    // each holds the rule's colours over the ground along its run (read again there
    // only): a highlighted column with text across it is none.
    auto isLong = [&](int x) {
        const Run& run = longest[static_cast<std::size_t>(x - area.left())];
        return run.inked > 0 && run.length() >= minLength && run.inked >= kMinRuleInkShare * run.length();
    };
    // A rule's run is one colour over the ground, or two, each over a
    // stretch of it (a multiplexer draws the half beside the active pane in
    // another colour). Pixels of neither, nor blended from the ground, are
    // foreign: text across a highlighted column.
    const double minStretch = kMinColourStretchLines * lineHeight;
    auto isRuleColoured = [&](int x) {
        const Run& run = longest[static_cast<std::size_t>(x - area.left())];
        auto pixelAt = [&](int y) { return reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x] | 0xFF000000u; };
        // The colour most of the run's pixels off the ground have, those
        // `skip` leaves out aside, and how many have it.
        auto mostCommon = [&](auto&& skip) {
            struct Cluster {
                QRgb colour;
                int pixels = 0;
            };
            std::vector<Cluster> clusters;
            for (int y = run.first; y <= run.last; ++y) {
                rowsAt(y);
                const QRgb pixel = pixelAt(y), ground = groundAt(x, y);
                if (PageInk::colourDistance(pixel, ground) <= kRuleContrast || skip(pixel, ground)) continue;
                auto at = std::find_if(clusters.begin(), clusters.end(), [&](const Cluster& c) {
                    return PageInk::colourDistance(pixel, c.colour) <= kColourTolerance;
                });
                if (at == clusters.end()) at = clusters.insert(clusters.end(), {pixel, 0});
                ++at->pixels;
            }
            const auto most = std::max_element(clusters.begin(), clusters.end(),
                                               [](const Cluster& a, const Cluster& b) { return a.pixels < b.pixels; });
            return most == clusters.end() ? Cluster{0, 0} : *most;
        };
        const auto first = mostCommon([](QRgb, QRgb) { return false; });
        if (first.pixels == 0) return false;
        std::vector<QRgb> colours{first.colour};
        // The second is none of the first's blends with the ground: a glyph's
        // antialiased ends where a divider's cells meet are no colour change.
        const auto second = mostCommon([&](QRgb pixel, QRgb ground) {
            return PageInk::colourDistance(pixel, first.colour) <= kColourTolerance ||
                   isBlend(pixel, ground, first.colour);
        });
        if (second.pixels >= kMinRuleInkShare * minStretch) colours.push_back(second.colour);
        // Pixels by colour along the run: foreign ones, and changes of colour.
        int foreign = 0, changes = 0, previous = -1;
        for (int y = run.first; y <= run.last; ++y) {
            rowsAt(y);
            const QRgb pixel = pixelAt(y), ground = groundAt(x, y);
            if (PageInk::colourDistance(pixel, ground) <= kRuleContrast) continue;
            int colour = -1;
            for (std::size_t i = 0; i < colours.size() && colour < 0; ++i)
                if (PageInk::colourDistance(pixel, colours[i]) <= kColourTolerance) colour = int(i);
            if (colour < 0) {
                foreign +=
                    std::none_of(colours.begin(), colours.end(), [&](QRgb c) { return isBlend(pixel, ground, c); });
                continue;
            }
            changes += previous >= 0 && colour != previous;
            previous = colour;
        }
        return changes <= kMaxRuleColourChanges && foreign <= kMaxForeignShare * run.length();
    };
    struct Candidate {
        Rule rule;
        bool ruleColoured = true;
    };
    std::vector<Candidate> found;
    const int maxColumnGap = std::max(2, int(std::lround(kMaxColumnGapLines * lineHeight)));
    for (int x = area.left(); x <= area.right(); ++x) {
        if (!isLong(x)) continue;
        const Run& run = longest[static_cast<std::size_t>(x - area.left())];
        if (found.empty() || x - found.back().rule.right - 1 > maxColumnGap)
            found.push_back({{x, x, run.first, run.last}});
        Candidate& at = found.back();
        at.rule.right = x;
        at.rule.top = std::min(at.rule.top, run.first);
        at.rule.bottom = std::max(at.rule.bottom, run.last);
        at.ruleColoured = at.ruleColoured && isRuleColoured(x);
    }
    std::vector<Rule> candidates;
    for (const Candidate& candidate : found)
        if (candidate.ruleColoured) candidates.push_back(candidate.rule);
    // Wider than a cell is a bar or a picture, not a divider.
    std::erase_if(candidates,
                  [&](const Rule& rule) { return rule.right - rule.left + 1 > kMaxRuleWidthLines * lineHeight; });
    // The longest first, each with room for a pane on either side.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Rule& a, const Rule& b) { return a.length() > b.length(); });
    std::vector<Rule> rules;
    for (const Rule& rule : candidates) {
        bool room = rule.left - area.left() >= minPaneWidth && area.right() - rule.right >= minPaneWidth;
        for (const Rule& other : rules)
            room = room && (rule.left - other.right - 1 >= minPaneWidth || other.left - rule.right - 1 >= minPaneWidth);
        if (room) rules.push_back(rule);
    }
    if (rules.empty()) return {};
    std::sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) { return a.left < b.left; });

    // The pixels a pane leaves between it and a rule, `step` the way from the rule.
    auto clearance = [&](const Rule& rule, int from, int step) {
        int clear = 0;
        for (int x = from; clear < kRuleClearancePx && x >= area.left() && x <= area.right(); x += step, ++clear)
            if (inked[static_cast<std::size_t>(x - area.left())] > kMaxClearanceInkShare * rule.length()) break;
        return clear;
    };
    PaneSplit split;
    const int margin = int(std::lround(kPaneMarginLines * lineHeight));
    for (std::size_t i = 0; i <= rules.size(); ++i) {
        const Rule* before = i > 0 ? &rules[i - 1] : nullptr;
        const Rule* after = i < rules.size() ? &rules[i] : nullptr;
        const int left = before ? before->right + 1 + clearance(*before, before->right + 1, 1) : area.left();
        const int right = after ? after->left - 1 - clearance(*after, after->left - 1, -1) : area.right();
        const int top = std::min(before ? before->top : area.bottom(), after ? after->top : area.bottom());
        const int bottom = std::max(before ? before->bottom : area.top(), after ? after->bottom : area.top());
        split.panes.push_back(QRect(QPoint(left, std::max(area.top(), top - margin)),
                                    QPoint(right, std::min(area.bottom(), bottom + margin))));
    }
    for (const Rule& rule : rules)
        split.rules.push_back(QRect(QPoint(rule.left, rule.top), QPoint(rule.right, rule.bottom)));
    return split;
}

} // namespace glimra::privacy
