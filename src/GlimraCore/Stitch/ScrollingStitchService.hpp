#pragma once
// Joins the frames of a scrolling capture (top first) into one tall image.
// Holds no state: any thread may call stitch() at once; the application runs
// it on a worker thread.

#include <vector>

#include <QImage>
#include <QSize>

struct StitchResult {
    QImage image;  // canonical RGBA, premultiplied, sRGB
    int frameCount = 0;  // frames given, skipped ones included
    // Per neighbouring pair, in order: rows the second frame sits below the first.
    std::vector<double> detectedVerticalSteps;
    QSize outputSize;
};

class ScrollingStitchService {
public:
    static ScrollingStitchService& shared();

    // Throws GlimraError: stitchRequiresMultipleFrames for fewer than two
    // frames, invalidImage for an empty frame or a canvas that can't be made.
    // Frames of another width than the first are scaled to its width.
    StitchResult stitch(const std::vector<QImage>& frames) const;
};
