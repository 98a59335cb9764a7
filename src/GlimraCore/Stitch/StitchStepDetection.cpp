#include "GlimraCore/Stitch/StitchStepDetection.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <QHashFunctions>
#include <QPainter>

#include "VeskImageCore/ImagePixels.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace glimra::stitch {

namespace {

constexpr int kMinGridColumns = 16;
constexpr int kMaxGridColumns = 96;

constexpr double kMinStepFraction = 0.04;
constexpr int kMinStepRows = 8;
constexpr double kMaxStepFraction = 0.9;
constexpr double kFallbackStepFraction = 0.65;

constexpr int kHintRefineRows = 4;
constexpr double kRefinedMatchScore = 18;
constexpr double kHintMatchScore = 22;
constexpr int kCoarseStepRows = 4;
constexpr int kFineRadiusRows = 4;
constexpr double kSearchMatchScore = 42;

// Registration runs on copies at most this long: a full-size phase correlation
// of a 1080p frame costs over ten times as much, and the hint is refined to
// the exact row anyway.
constexpr int kRegistrationMaxSidePixels = 512;

constexpr int kMinOverlapRows = 8;
constexpr int kMinUsableRows = 6;
constexpr double kMaxMarginFraction = 0.12;
constexpr int kSampledRowsTarget = 24;

// An exact match decides a step when its longest stretch of identical rows
// holds at least this many informative rows, and at least twice as many as
// any other step's. Text lines that differ only in a few glyphs (numbered
// lines, a moved cursor) still differ in every row they cover, so a wrong
// step's stretches end at each line; the right step's run over whole lines.
constexpr int kMinDecisiveRunRows = 6;
constexpr int kDecisiveRunFactor = 2;
// Re-encoded or rescaled frames never match exactly; their grey-level match
// is believed only this close (mean grey difference per pixel).
constexpr double kTrustedGreyScore = 5;
// ... and only when every step more than this far off scores at least twice
// as much.
constexpr int kGreyNeighbourRows = 2;
constexpr double kGreyRunnerUpFactor = 2;
// An exact match must cover this share of the overlap's informative rows: a
// lone identical band (a JPEG block row of a repeated separator) is chance.
constexpr double kSubstantialAgreement = 0.25;
// Share of the informative rows that must be the same, in place, for a frame
// to count as not moved: a fixed header matches in place too, but only over
// a few rows; a blinking cursor or a clock may differ.
constexpr double kUnmovedAgreement = 0.9;
// Share of a footer's pixels that must be the same in both frames: a moving
// cursor or a changing clock may differ, scrolled content would not.
constexpr double kFixedFooterSamePixels = 0.9;

// The step with the strictly lowest score over [from, to] by `stride`; ties keep the earlier.
struct Best {
    int step;
    double score;
};

Best scanSteps(const LumaGrid& prev, const LumaGrid& curr, int from, int to, int stride, Best best) {
    for (int step = from; step <= to; step += stride) {
        const double score = overlapError(prev, curr, step);
        if (score < best.score) best = {step, score};
    }
    return best;
}

std::optional<Best> searchBest(const LumaGrid& prev, const LumaGrid& curr, int minStep, int maxStep) {
    if (minStep >= maxStep) return std::nullopt;
    const Best coarse = scanSteps(prev, curr, minStep, maxStep, kCoarseStepRows, {minStep, invalidScore()});
    const Best fine = scanSteps(prev, curr, std::max(coarse.step - kFineRadiusRows, minStep),
                                std::min(coarse.step + kFineRadiusRows, maxStep), 1,
                                {coarse.step, std::numeric_limits<double>::infinity()});
    if (fine.score < kSearchMatchScore) return fine;
    return std::nullopt;
}

// Every step of the range scored: the best, and the lowest score of the steps
// more than kGreyNeighbourRows away from it.
struct GreyRanking {
    Best best{0, std::numeric_limits<double>::max()};
    double runnerUp = std::numeric_limits<double>::max();
};

GreyRanking rankAllSteps(const LumaGrid& prev, const LumaGrid& curr, StepRange range) {
    std::vector<double> scores;
    for (int step = range.minStep; step <= range.maxStep; ++step) scores.push_back(overlapError(prev, curr, step));
    GreyRanking ranking;
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i] < ranking.best.score) ranking.best = {range.minStep + static_cast<int>(i), scores[i]};
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (std::abs(range.minStep + static_cast<int>(i) - ranking.best.step) > kGreyNeighbourRows)
            ranking.runnerUp = std::min(ranking.runnerUp, scores[i]);
    return ranking;
}

// The grey-level choice with the score that backs it (invalidScore() for a
// fallback nothing matched).
Best chooseScored(const LumaGrid& prev, const LumaGrid& curr, std::optional<int> hint, StepRange range) {
    if (hint) {
        const int h = *hint;
        const double hintScore = overlapError(prev, curr, h);
        const Best refined =
            scanSteps(prev, curr, std::max(h - kHintRefineRows, range.minStep),
                      std::min(h + kHintRefineRows, range.maxStep), 1, {h, std::numeric_limits<double>::infinity()});
        if (refined.score <= hintScore && refined.score < kRefinedMatchScore) return refined;
        if (hintScore < kHintMatchScore) return {h, hintScore};
    }
    if (const auto found = searchBest(prev, curr, range.minStep, range.maxStep)) return *found;
    if (hint) return {*hint, invalidScore()};
    return {std::max(range.minStep, static_cast<int>(curr.height * kFallbackStepFraction)), invalidScore()};
}

} // namespace

double invalidScore() { return std::numeric_limits<double>::max(); }

LumaGrid extractDownsampledLuma(const QImage& image) {
    LumaGrid grid;
    if (image.isNull()) return grid;
    const QImage source = image.format() == veskimage::kCanonicalFormat ? image : veskimage::toCanonical(image);
    const int sourceWidth = source.width();
    grid.width = std::clamp(sourceWidth, kMinGridColumns, kMaxGridColumns);
    grid.height = source.height();
    grid.pixels.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);

    // Each grid column averages the source columns it covers (one, repeated, when
    // the source is narrower than the grid).
    std::vector<int> firstColumn(grid.width + 1);
    for (int gx = 0; gx <= grid.width; ++gx)
        firstColumn[gx] = static_cast<int>(static_cast<std::int64_t>(gx) * sourceWidth / grid.width);

    for (int y = 0; y < grid.height; ++y) {
        const uchar* row = source.constScanLine(y);
        std::uint8_t* out = grid.pixels.data() + static_cast<std::size_t>(y) * grid.width;
        for (int gx = 0; gx < grid.width; ++gx) {
            const int x0 = std::min(firstColumn[gx], sourceWidth - 1);
            const int x1 = std::max(x0 + 1, firstColumn[gx + 1]);
            std::uint32_t sum = 0;
            for (int x = x0; x < x1; ++x) {
                const uchar* p = row + 4 * x;
                // Premultiplied values are already the pixel over black.
                sum += (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8;
            }
            const auto count = static_cast<std::uint32_t>(x1 - x0);
            out[gx] = static_cast<std::uint8_t>((sum + count / 2) / count);
        }
    }
    return grid;
}

double overlapError(const LumaGrid& prev, const LumaGrid& curr, int step) {
    const int overlap = std::min(curr.height, prev.height - step);
    if (step < 0 || overlap < kMinOverlapRows) return invalidScore();
    const int margin = std::min(overlap / 4, static_cast<int>(curr.height * kMaxMarginFraction));
    const int usable = overlap - margin;
    if (usable < kMinUsableRows) return invalidScore();
    const int stride = usable >= kSampledRowsTarget ? usable / kSampledRowsTarget : 1;
    const int columns = std::min(prev.width, curr.width);
    if (columns <= 0) return invalidScore();

    std::uint64_t sum = 0;
    std::uint64_t count = 0;
    for (int y = margin; y < overlap; y += stride) {
        const std::uint8_t* a = prev.pixels.data() + static_cast<std::size_t>(step + y) * prev.width;
        const std::uint8_t* b = curr.pixels.data() + static_cast<std::size_t>(y) * curr.width;
        for (int x = 0; x < columns; ++x) sum += static_cast<std::uint64_t>(std::abs(int(a[x]) - int(b[x])));
        count += static_cast<std::uint64_t>(columns);
    }
    if (count == 0) return invalidScore();
    return static_cast<double>(sum) / static_cast<double>(count);
}

std::optional<int> searchBestVerticalStep(const LumaGrid& prev, const LumaGrid& curr, int minStep, int maxStep) {
    if (const auto found = searchBest(prev, curr, minStep, maxStep)) return found->step;
    return std::nullopt;
}

StepRange stepRange(int prevHeight, int currHeight) {
    const int shorter = std::min(prevHeight, currHeight);
    StepRange range;
    range.minStep = std::max(kMinStepRows, static_cast<int>(shorter * kMinStepFraction));
    range.maxStep = std::max(range.minStep + 1, static_cast<int>(shorter * kMaxStepFraction));
    return range;
}

std::optional<int> hintFromOffset(std::optional<double> verticalOffset, StepRange range) {
    if (!verticalOffset || !std::isfinite(*verticalOffset)) return std::nullopt;
    const double rows = std::round(std::fabs(*verticalOffset));
    if (rows < range.minStep || rows > range.maxStep) return std::nullopt;
    return static_cast<int>(rows);
}

int chooseVerticalStep(const LumaGrid& prev, const LumaGrid& curr, std::optional<int> hint, StepRange range) {
    return chooseScored(prev, curr, hint, range).step;
}

RowSignatures rowSignatures(const QImage& frame) {
    RowSignatures rows;
    if (frame.isNull()) return rows;
    const QImage pixels = frame.format() == veskimage::kCanonicalFormat ? frame : veskimage::toCanonical(frame);
    const auto height = static_cast<std::size_t>(pixels.height());
    const auto width = static_cast<std::size_t>(pixels.width());
    rows.hashes.resize(height);
    rows.informative.resize(height);
    for (std::size_t y = 0; y < height; ++y) {
        const uchar* line = pixels.constScanLine(static_cast<int>(y));
        rows.hashes[y] = qHashBits(line, width * 4, 0);
        std::uint32_t first = 0;
        std::memcpy(&first, line, 4);
        bool plain = true;
        for (std::size_t x = 1; x < width && plain; ++x) plain = std::memcmp(line + 4 * x, &first, 4) == 0;
        rows.informative[y] = plain ? 0 : 1;
    }
    return rows;
}

ExactMatch findExactStep(const RowSignatures& prev, const RowSignatures& curr, StepRange range) {
    ExactMatch best;
    const auto prevHeight = static_cast<int>(prev.hashes.size());
    const auto currHeight = static_cast<int>(curr.hashes.size());
    for (int step = std::max(range.minStep, 0); step <= range.maxStep; ++step) {
        const int overlap = std::min(currHeight, prevHeight - step);
        if (overlap <= 0) break;
        int run = 0;
        int longest = 0;
        int agreeing = 0;
        int informative = 0;
        for (int y = 0; y < overlap; ++y) {
            const auto a = static_cast<std::size_t>(step + y);
            const auto b = static_cast<std::size_t>(y);
            const bool telling = prev.informative[a] || curr.informative[b];
            informative += telling ? 1 : 0;
            if (prev.hashes[a] == curr.hashes[b]) {
                run += telling ? 1 : 0;
                agreeing += telling ? 1 : 0;
            } else {
                longest = std::max(longest, run);
                run = 0;
            }
        }
        longest = std::max(longest, run);
        if (longest > best.runRows) {
            best.runnerUpRows = std::max(best.runnerUpRows, best.runRows);
            best.step = step;
            best.runRows = longest;
            best.agreeingRows = agreeing;
            best.informativeRows = informative;
        } else {
            best.runnerUpRows = std::max(best.runnerUpRows, longest);
        }
    }
    return best;
}

bool isSubstantial(const ExactMatch& match) {
    return match.runRows > 0 && match.agreeingRows >= kSubstantialAgreement * match.informativeRows;
}

bool isDecisive(const ExactMatch& match) {
    return isSubstantial(match) && match.runRows >= kMinDecisiveRunRows &&
           match.runnerUpRows * kDecisiveRunFactor <= match.runRows;
}

int fixedFooterRows(const QImage& prev, const QImage& curr, const RowSignatures& prevRows,
                    const RowSignatures& currRows, int step) {
    const auto prevHeight = static_cast<int>(prevRows.hashes.size());
    const auto currHeight = static_cast<int>(currRows.hashes.size());
    // A frame that ends above the earlier one's bottom replaces nothing there.
    if (currHeight + step < prevHeight || prev.height() != prevHeight || curr.height() != currHeight) return 0;
    int footer = 0;
    for (int y = prevHeight - 1; y >= std::max(step, 0); --y, ++footer) {
        const auto a = static_cast<std::size_t>(y);
        if (prevRows.informative[a] && prevRows.hashes[a] == currRows.hashes[static_cast<std::size_t>(y - step)]) break;
    }
    if (footer == 0 || footer > currHeight || prev.width() != curr.width()) return 0;

    std::uint64_t same = 0;
    for (int i = 1; i <= footer; ++i) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(prev.constScanLine(prevHeight - i));
        const auto* b = reinterpret_cast<const std::uint32_t*>(curr.constScanLine(currHeight - i));
        for (int x = 0; x < prev.width(); ++x) same += a[x] == b[x] ? 1 : 0;
    }
    const auto pixels = static_cast<std::uint64_t>(footer) * static_cast<std::uint64_t>(prev.width());
    return static_cast<double>(same) >= kFixedFooterSamePixels * static_cast<double>(pixels) ? footer : 0;
}

RegistrationLayout registrationLayoutFor(const std::vector<QImage>& frames) {
    int longest = 0;
    int tallest = 0;
    for (const QImage& frame : frames) {
        longest = std::max({longest, frame.width(), frame.height()});
        tallest = std::max(tallest, frame.height());
    }
    RegistrationLayout layout;
    layout.scale = std::max(1.0, static_cast<double>(longest) / kRegistrationMaxSidePixels);
    const int reducedTallest = std::max(1, static_cast<int>(std::lround(tallest / layout.scale)));
    layout.canvasHeight = 2 * reducedTallest;
    layout.frameTop = reducedTallest / 2;
    return layout;
}

FrameProbe makeFrameProbe(const QImage& frame, const RegistrationLayout& layout) {
    FrameProbe probe;
    probe.grid = extractDownsampledLuma(frame);
    probe.pixels = frame.format() == veskimage::kCanonicalFormat ? frame : veskimage::toCanonical(frame);
    probe.rows = rowSignatures(probe.pixels);
    probe.registrationScale = layout.scale;
    const QImage reduced = layout.scale <= 1.0
                               ? frame
                               : frame.scaled(std::max(1, static_cast<int>(std::lround(frame.width() / layout.scale))),
                                              std::max(1, static_cast<int>(std::lround(frame.height() / layout.scale))),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Centred on a canvas twice as tall, filled with the frame's mean colour: the
    // correlation then sees shifts up to a whole frame without wrapping, and its
    // window no longer fades out the rows where neighbouring frames overlap.
    const QImage pixels = reduced.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    std::uint64_t sums[4] = {0, 0, 0, 0};
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* p = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width() * 4; ++x) sums[x % 4] += p[x];
    }
    const std::uint64_t count =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(pixels.width()) * pixels.height());
    QImage canvas(pixels.width(), layout.canvasHeight, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return probe;
    canvas.fill(QColor(static_cast<int>(sums[0] / count), static_cast<int>(sums[1] / count),
                       static_cast<int>(sums[2] / count)));
    QPainter(&canvas).drawImage(0, layout.frameTop, pixels);
    probe.registrationCopy = canvas;
    return probe;
}

StepMeasurement measureVerticalStep(const FrameProbe& prev, const FrameProbe& curr) {
    const StepRange range = stepRange(prev.grid.height, curr.grid.height);
    // Identical rows also vouch for a move shorter than the grey search looks
    // for (a page's last scroll of a line or two).
    const ExactMatch exact = findExactStep(prev.rows, curr.rows, {1, range.maxStep});
    // A frame grabbed again where the page could scroll no further, unless
    // content that repeats matches just as well one period on.
    if (const ExactMatch still = findExactStep(prev.rows, curr.rows, {0, 0});
        still.informativeRows >= kMinDecisiveRunRows &&
        still.agreeingRows >= kUnmovedAgreement * still.informativeRows &&
        exact.runRows * kDecisiveRunFactor <= still.runRows)
        return {0, true, true, fixedFooterRows(prev.pixels, curr.pixels, prev.rows, curr.rows, 0)};
    if (isDecisive(exact))
        return {exact.step, true, true, fixedFooterRows(prev.pixels, curr.pixels, prev.rows, curr.rows, exact.step)};

    std::optional<double> offset;
    // A failed registration (or a copy that couldn't be made) only costs the
    // hint; the own search still runs.
    if (!prev.registrationCopy.isNull() && !curr.registrationCopy.isNull()) {
        try {
            if (const auto vector =
                    VeskVisionServices::translationalOffset(prev.registrationCopy, curr.registrationCopy))
                offset = vector->dy * prev.registrationScale;
        } catch (const std::exception&) {
        }
    }
    Best chosen = chooseScored(prev.grid, curr.grid, hintFromOffset(offset, range), range);
    // Frames that agree exactly over much of the overlap, but at more than
    // one step (repeating content), are not vouched for by a grey match.
    if (isSubstantial(exact)) return {chosen.step, false, false, 0};
    // Re-encoded text misaligned by whole lines still scores within the
    // design's limits; a step is believed only when it is the clear best of
    // the whole range.
    const GreyRanking ranking = rankAllSteps(prev.grid, curr.grid, range);
    if (ranking.best.score <= kTrustedGreyScore && ranking.runnerUp >= kGreyRunnerUpFactor * ranking.best.score)
        return {ranking.best.step, true, false, 0};
    return {chosen.step, false, false, 0};
}

} // namespace glimra::stitch
