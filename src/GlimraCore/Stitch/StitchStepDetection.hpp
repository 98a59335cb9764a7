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
    std::vector<std::uint8_t> pixels;  // row by row from the top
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

// What step detection needs of one frame, made once per frame: its grey grid
// and the copy the registration works on.
struct FrameProbe {
    LumaGrid grid;
    QImage registrationCopy;
    double registrationScale = 1;  // full-size rows per row of the copy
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

// The step of `curr` below `prev`, with the image registration as the hint.
int detectVerticalStep(const FrameProbe& prev, const FrameProbe& curr);

} // namespace glimra::stitch
