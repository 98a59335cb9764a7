#pragma once
// Joins the frames of a scrolling capture into one tall image: top first, or
// bottom first when every pair only matches that way (scrolled up).
// Holds no state: any thread may call stitch() at once; the application runs
// it on a worker thread.

#include <vector>

#include <QImage>
#include <QSize>

struct StitchResult {
    QImage image;       // canonical RGBA, premultiplied, sRGB
    int frameCount = 0; // frames given, skipped ones included
    // Per neighbouring pair, in order: rows the second frame sits below the first.
    std::vector<double> detectedVerticalSteps;
    QSize outputSize;
    // Indices into detectedVerticalSteps of the joins nothing vouches for
    // (no clear match: the seam may lose or repeat content). Empty when every
    // join was matched.
    std::vector<std::size_t> untrustedSteps;
    // The frames were taken scrolling up and are joined last first: the
    // steps and their indices count from the last frame given.
    bool scrolledUpwards = false;
};

class ScrollingStitchService {
public:
    static ScrollingStitchService& shared();

    // Throws GlimraError: stitchRequiresMultipleFrames for fewer than two
    // frames, invalidImage for an empty frame or a canvas that can't be made.
    // Frames of another width than the first are scaled to its width. Rows
    // at the bottom of a frame that the next one shows scrolled on (a fixed
    // footer or prompt) are painted over by the next frame.
    StitchResult stitch(const std::vector<QImage>& frames) const;
};
