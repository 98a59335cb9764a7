/*
 * Turns overlapping frames into one tall canvas by measuring how far each frame moved against its
 * neighbour and painting mainly the rows it adds. The frames are first brought to one width and
 * pixel format, then each is reduced to a probe, and the probes decide the joins and the scrolling
 * direction. The steps are summed into canvas positions, which also give the canvas height.
 * Painting must then run from the first frame down, because each strip begins at the row the
 * earlier ones have covered.
 */
#include "GlimraCore/Stitch/ScrollingStitchService.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QColorSpace>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Stitch/StitchStepDetection.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace {

constexpr int kMaxFeatherRows = 10;
constexpr int kMinOverlapForFeatherRows = 2;

// The frame at `width`, its height scaled to keep the aspect ratio.
QImage resizeWidth(const QImage& image, int width) {
    const double scaled = static_cast<double>(width) / std::max(image.width(), 1) * image.height();
    // Checked while still a double, because converting a value beyond int's range would be
    // undefined.
    if (!std::isfinite(scaled) || scaled > std::numeric_limits<int>::max()) throw GlimraError::invalidImage();
    const int height = std::max(1, static_cast<int>(std::llround(scaled)));
    if (!veskimage::fitsPixelLimits(width, height)) throw GlimraError::invalidImage();
    QImage resized =
        veskimage::canonicalPixels(image).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (resized.isNull()) throw GlimraError::invalidImage();
    // Smooth scaling may return another pixel format, while drawStrip reads four canonical bytes
    // per pixel.
    return veskimage::canonicalPixels(resized);
}

// Source-over of the frame's rows [firstRow, end) onto the canvas from row `top`
// down. The first `featherRows` fade in: opacity rises linearly from the strip's
// top edge, sampled at each row's centre.
void drawStrip(QImage& canvas, const QImage& frame, int firstRow, int top, int featherRows) {
    const int width = std::min(canvas.width(), frame.width());
    for (int row = firstRow; row < frame.height(); ++row) {
        const int target = top + (row - firstRow);
        if (target < 0 || target >= canvas.height()) continue;
        const int inStrip = row - firstRow;
        // The fade is in 256ths, with 256 leaving the pixel as it is. With ten feather rows the
        // first gets 0.05 * 256, rounded to 13, and the last 243.
        const std::uint32_t fade = inStrip < featherRows
                                       ? static_cast<std::uint32_t>(std::lround((inStrip + 0.5) / featherRows * 256.0))
                                       : 256;
        const uchar* s = frame.constScanLine(row);
        uchar* d = canvas.scanLine(target);
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            std::uint32_t src[4] = {s[0], s[1], s[2], s[3]};
            // Alpha is scaled along with the colours, so the pixel stays premultiplied and the
            // blend below needs no further multiplication.
            if (fade != 256)
                for (auto& c : src) c = (c * fade + 128) >> 8;
            if (src[3] == 255) {
                for (int c = 0; c < 4; ++c) d[c] = static_cast<uchar>(src[c]);
            } else if (src[3] != 0) {
                // The canvas keeps the share the source leaves open: a source alpha of 55 keeps
                // 200/255 of it. The cap stops a sum above 255 from wrapping in the byte.
                const std::uint32_t keep = 255 - src[3];
                for (int c = 0; c < 4; ++c)
                    d[c] = static_cast<uchar>(std::min<std::uint32_t>(255, src[c] + (d[c] * keep + 127) / 255));
            }
        }
    }
}

// How each neighbouring pair joins, the later frame below the earlier.
std::vector<glimra::stitch::StepMeasurement> measureJoins(const std::vector<glimra::stitch::FrameProbe>& probes) {
    std::vector<glimra::stitch::StepMeasurement> joins;
    // Entry k - 1 describes frames k - 1 and k, an indexing the layout loop in stitch() relies on.
    for (std::size_t k = 1; k < probes.size(); ++k)
        joins.push_back(glimra::stitch::measureVerticalStep(probes[k - 1], probes[k]));
    return joins;
}

// Joins that moved and are vouched for by identical rows.
std::ptrdiff_t exactMoves(const std::vector<glimra::stitch::StepMeasurement>& joins) {
    // A step of 0 is left out because an unmoved pair matches equally well in both orders and says
    // nothing about direction.
    return std::count_if(joins.begin(), joins.end(), [](const auto& join) { return join.exact && join.step > 0; });
}

} // namespace

ScrollingStitchService& ScrollingStitchService::shared() {
    static ScrollingStitchService instance;
    return instance;
}

StitchResult ScrollingStitchService::stitch(const std::vector<QImage>& input) const {
    if (input.size() < 2) throw GlimraError::stitchRequiresMultipleFrames();
    for (const QImage& frame : input)
        if (frame.isNull() || frame.width() < 1 || frame.height() < 1) throw GlimraError::invalidImage();

    const int width = input.front().width();
    std::vector<QImage> frames;
    frames.reserve(input.size());
    for (const QImage& frame : input)
        frames.push_back(frame.width() == width ? veskimage::canonicalPixels(frame) : resizeWidth(frame, width));

    // One layout for all frames gives their registration copies the same scale and canvas height,
    // so they can be compared pair by pair.
    const glimra::stitch::RegistrationLayout layout = glimra::stitch::registrationLayoutFor(frames);
    std::vector<glimra::stitch::FrameProbe> probes;
    probes.reserve(frames.size());
    for (const QImage& frame : frames) probes.push_back(glimra::stitch::makeFrameProbe(frame, layout));
    std::vector<glimra::stitch::StepMeasurement> joins = measureJoins(probes);
    // Frames taken while scrolling up: the pairs match better the other way
    // round (more of them by identical rows, or only that way at all), so
    // the page is laid out from the last frame.
    bool upwards = false;
    if (!std::all_of(joins.begin(), joins.end(), [](const auto& join) { return join.exact; })) {
        // Only the probes are reversed for this trial. They are not read again afterwards, so
        // their order need not be restored if the frames turn out to run downwards.
        std::reverse(probes.begin(), probes.end());
        std::vector<glimra::stitch::StepMeasurement> reversed = measureJoins(probes);
        const auto trusted = [](const auto& join) { return join.trusted; };
        // One untrusted reversed join is enough to keep the given order. Otherwise three exact
        // moves reversed against one forwards would flip it, while a tie flips it only if no
        // forward join is trusted.
        upwards = std::all_of(reversed.begin(), reversed.end(), trusted) &&
                  (exactMoves(reversed) > exactMoves(joins) || std::none_of(joins.begin(), joins.end(), trusted));
        if (upwards) {
            joins = std::move(reversed);
            // The frames must turn together with the joins, or joins[k - 1] would no longer belong
            // to frames k - 1 and k.
            std::reverse(frames.begin(), frames.end());
        }
    }

    std::vector<double> steps;
    std::vector<std::size_t> untrusted;
    // Per pair: bottom rows of the earlier frame that the later one replaces.
    std::vector<int> hiddenRows;
    std::vector<std::int64_t> tops{0};
    std::int64_t height = frames.front().height();
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const glimra::stitch::StepMeasurement& measured = joins[k - 1];
        // Taken before the push below, so the size is the index this step is about to get.
        if (!measured.trusted) untrusted.push_back(steps.size());
        steps.push_back(measured.step);
        hiddenRows.push_back(measured.hiddenBottomRows);
        // Steps of 300, 0 and 450 give tops of 0, 300, 300 and 750. The sum is 64-bit so that a
        // long capture reaches the size check below instead of overflowing.
        tops.push_back(tops.back() + measured.step);
        // A maximum, since a shorter later frame can end above an earlier one's bottom.
        height = std::max(height, tops.back() + frames[k].height());
    }
    if (width < 1 || height < 1 || height > std::numeric_limits<int>::max()) throw GlimraError::invalidImage();
    QImage canvas = veskimage::makeCanvas(width, static_cast<int>(height));
    if (canvas.isNull()) throw GlimraError::invalidImage();

    drawStrip(canvas, frames.front(), 0, 0, 0);
    // Canvas rows above `covered` are settled; hidden rows are painted but left out of it, so the
    // next frame draws over them. With 800-row frames, 60 hidden rows and a step of 300, covered
    // is 740 and the next bottom 1100. That gives 360 new rows plus 10 to fade, so frame rows from
    // 430 on go to canvas row 730.
    std::int64_t covered = frames.front().height() - hiddenRows.front();
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const QImage& frame = frames[k];
        const std::int64_t bottom = tops[k] + frame.height();
        const std::int64_t newRows = bottom - covered;
        if (newRows <= 0) continue; // ends above what is painted: adds nothing
        const std::int64_t overlap = frame.height() - newRows;
        // The overlap is negative when the frame starts below `covered`; the clamp then leaves no
        // rows to fade.
        const int feather = static_cast<int>(std::clamp<std::int64_t>(overlap, 0, kMaxFeatherRows));
        const int stripRows = static_cast<int>(std::min<std::int64_t>(newRows + feather, frame.height()));
        // A fade of one row or less would change nothing visible.
        const bool fades = overlap >= kMinOverlapForFeatherRows && feather > 1 && feather < stripRows;
        drawStrip(canvas, frame, frame.height() - stripRows, static_cast<int>(bottom - stripRows), fades ? feather : 0);
        // hiddenRows[k] comes from the join with the following frame. The last frame has no such
        // join, so its bottom rows, a footer included, stay in the image.
        covered = bottom - (k < hiddenRows.size() ? hiddenRows[k] : 0);
    }

    StitchResult result;
    // Read before the move on the next line empties the canvas.
    result.outputSize = canvas.size();
    result.image = std::move(canvas);
    result.frameCount = static_cast<int>(input.size());
    result.detectedVerticalSteps = std::move(steps);
    result.untrustedSteps = std::move(untrusted);
    result.scrolledUpwards = upwards;
    return result;
}
