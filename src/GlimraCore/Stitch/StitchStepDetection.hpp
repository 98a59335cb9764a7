#pragma once
// How far the content moved between two neighbouring frames of a scrolling
// capture, measured on grey grids. Used by ScrollingStitchService; kept apart
// so the scoring and the choice between hint and search can be checked alone.

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

namespace glimra::stitch {

// Grey levels of a frame, at most 96 columns wide, one row per image row.
struct LumaGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // row by row from the top
};

struct StepRange {
    int minStep = 0;
    int maxStep = 0;
};

// Never a match: the largest finite double.
double invalidScore();

// Columns averaged down to 16...96, rows kept; transparent pixels count as black.
LumaGrid extractDownsampledLuma(const QImage& image);

// Mean absolute grey difference between the top of `curr` and the rows of
// `prev` from `step` down, sampled; invalidScore() when too little overlaps.
double overlapError(const LumaGrid& prev, const LumaGrid& curr, int step);

// Coarse pass every fourth step, then every step around the best; a step only
// when its score is good enough.
std::optional<int> searchBestVerticalStep(const LumaGrid& prev, const LumaGrid& curr, int minStep, int maxStep);

// The steps considered for frames of these heights.
StepRange stepRange(int prevHeight, int currHeight);

// The registration's vertical offset as a hint: its size rounded, or nothing
// when it lies outside the range.
std::optional<int> hintFromOffset(std::optional<double> verticalOffset, StepRange range);

// Confirms and refines the hint, else searches, else falls back to the hint
// or to 65 % of the current frame's height.
int chooseVerticalStep(const LumaGrid& prev, const LumaGrid& curr, std::optional<int> hint, StepRange range);

// Each row of a frame at full resolution: a hash of its pixels, and whether it
// holds more than one colour (a plain row says nothing about where it belongs).
struct RowSignatures {
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint8_t> informative;
};
RowSignatures rowSignatures(const QImage& frame);

// A step at which the two frames' overlapping rows are pixel for pixel the
// same over a long stretch. `runRows` counts the informative rows of the
// longest stretch without a differing row; `runnerUpRows` is the same count
// for the best other step. At `step`, `agreeingRows` of the overlap's
// `informativeRows` are the same in both frames.
struct ExactMatch {
    int step = 0;
    int runRows = 0;
    int runnerUpRows = 0;
    int agreeingRows = 0;
    int informativeRows = 0;
};
ExactMatch findExactStep(const RowSignatures& prev, const RowSignatures& curr, StepRange range);
// Whether the frames agree exactly over a good part of the overlap at the step.
bool isSubstantial(const ExactMatch& match);
// Whether an exact match is substantial, long enough and clearly ahead of
// every other step.
bool isDecisive(const ExactMatch& match);

// Rows at the bottom of `prev` that stay in place while the content above
// them scrolls by `step`: a fixed footer or prompt (a cursor in it may move).
// They are the rows below the lowest informative row `curr` continues, and
// only when `curr` shows nearly the same pixels at its own bottom; else zero.
int fixedFooterRows(const QImage& prev, const QImage& curr, const RowSignatures& prevRows,
                    const RowSignatures& currRows, int step);

// What step detection needs of one frame, made once per frame: its grey grid,
// its row signatures and the copy the registration works on.
struct FrameProbe {
    QImage pixels; // the frame in the canonical format
    LumaGrid grid;
    RowSignatures rows;
    QImage registrationCopy;
    double registrationScale = 1; // full-size rows per row of the copy
};

// How frames are laid out for the registration: reduced so the longer side is at
// most 512 pixels, on a canvas twice the tallest reduced frame, at one row for all.
struct RegistrationLayout {
    double scale = 1;
    int canvasHeight = 0;
    int frameTop = 0;
};
RegistrationLayout registrationLayoutFor(const std::vector<QImage>& frames);
FrameProbe makeFrameProbe(const QImage& frame, const RegistrationLayout& layout);

// How one neighbouring pair was joined.
struct StepMeasurement {
    int step = 0;
    // False when nothing vouches for the step: no exact match, or one that
    // other steps match as well, and no close grey-level match either.
    bool trusted = false;
    // Vouched for by rows that are pixel for pixel the same.
    bool exact = false;
    // Bottom rows of the earlier frame that the later one paints over.
    int hiddenBottomRows = 0;
};

// The step of `curr` below `prev`: 0 for a frame that shows nearly all the
// same rows in place (it adds nothing), else an exact match of the rows where
// there is a decisive one, else the grey-level detection with the image
// registration as the hint.
StepMeasurement measureVerticalStep(const FrameProbe& prev, const FrameProbe& curr);

} // namespace glimra::stitch
