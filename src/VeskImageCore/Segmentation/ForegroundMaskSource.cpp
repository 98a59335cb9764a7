/*
 * Produces a subject mask the size of the image, one byte per pixel with higher values for the
 * subject. Each request looks for an ONNX model file in the models folder and runs it if present.
 * Without one, the foreground request falls back to GrabCut, while the person request reports that
 * there is no subject. Nothing is cached between calls, so a model added later is picked up by the
 * next request.
 */
#include "VeskImageCore/Segmentation/ForegroundMaskSource.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "Platform/XdgPaths.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace veskimage {

namespace {

constexpr const char* kForegroundModelFile = "foreground-segmentation.onnx";
constexpr const char* kPersonModelFile = "person-segmentation.onnx";
constexpr int kModelInputPixels = 320;
constexpr int kGrabCutWorkingPixels = 512; // longer side the GrabCut pass runs at
constexpr int kGrabCutMinSidePixels = 8;
constexpr int kGrabCutIterations = 5;
constexpr double kGrabCutInsetFraction = 0.05;
constexpr double kSubjectProbability = 0.5;

cv::Mat rgbMat(const QImage& canonical) {
    // Wraps the image's bytes without copying, using its real row length; the cast is acceptable
    // because the matrix is only read. The colour conversion then allocates its own memory, so the
    // result doesn't depend on the image.
    const cv::Mat rgba(canonical.height(), canonical.width(), CV_8UC4, const_cast<uchar*>(canonical.constBits()),
                       static_cast<std::size_t>(canonical.bytesPerLine()));
    cv::Mat rgb;
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    return rgb;
}

std::optional<std::filesystem::path> modelFile(const char* name) {
    const auto path = segmentationModelsFolder() / name;
    // With the error code, a missing or unreadable folder counts as no model instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    return std::nullopt;
}

// Model contract: input 1×3×320×320 RGB in 0...1; output a subject probability map
// (1×1×h×w or 1×h×w) in 0...1, scaled back to the image size.
cv::Mat runModel(const std::filesystem::path& path, const QImage& canonical) {
    cv::Mat probability;
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(path.string());
        // The picture is stretched to the square input without cropping, and the channels are not
        // swapped as they are already RGB. Resizing the output to the image's size undoes the
        // stretch.
        const cv::Mat blob =
            cv::dnn::blobFromImage(rgbMat(canonical), 1.0 / 255.0, cv::Size(kModelInputPixels, kModelInputPixels),
                                   cv::Scalar(), false, false, CV_32F);
        net.setInput(blob);
        const cv::Mat output = net.forward();
        if (output.dims < 2 || output.total() == 0) throw VeskImageCoreError::noForegroundSubject();
        // Taking the last two dimensions covers both output shapes, with three or four dimensions.
        const int rows = output.size[output.dims - 2];
        const int cols = output.size[output.dims - 1];
        // Only a view of the output's memory, so the output has to live until the resize has
        // finished.
        const cv::Mat map(rows, cols, CV_32F, const_cast<float*>(output.ptr<float>()));
        cv::resize(map, probability, cv::Size(canonical.width(), canonical.height()), 0, 0, cv::INTER_LINEAR);
    } catch (const cv::Exception& error) {
        throw VeskImageCoreError::coreMLModelUnavailable(path.filename().string() + ": " + error.msg);
    }
    double peak = 0;
    cv::minMaxLoc(probability, nullptr, &peak);
    // The negated test also rejects a NaN peak. A peak of exactly 0.5 is accepted.
    if (!(peak >= kSubjectProbability)) throw VeskImageCoreError::noForegroundSubject();
    cv::Mat mask;
    // Keeps soft edges instead of a hard cut: a probability of 0.8 becomes 204.
    probability.convertTo(mask, CV_8U, 255.0); // saturating
    return mask;
}

cv::Mat grabCutMask(const QImage& canonical) {
    const int width = canonical.width();
    const int height = canonical.height();
    if (width < kGrabCutMinSidePixels || height < kGrabCutMinSidePixels)
        throw VeskImageCoreError::noForegroundSubject();
    cv::Mat working = rgbMat(canonical);
    // Only shrinks, never enlarges: 2048 × 1024 gets scale 0.25 and is worked on at 512 × 256.
    const double scale = std::min(1.0, double(kGrabCutWorkingPixels) / std::max(width, height));
    if (scale < 1.0) cv::resize(working, working, cv::Size(), scale, scale, cv::INTER_AREA);
    // The margin outside the rectangle is GrabCut's sample of certain background, so it must be at
    // least one pixel wide. At 512 × 256 the insets are 26 and 13, leaving 460 × 230.
    const int insetX = std::max(1, static_cast<int>(std::lround(working.cols * kGrabCutInsetFraction)));
    const int insetY = std::max(1, static_cast<int>(std::lround(working.rows * kGrabCutInsetFraction)));
    const cv::Rect start(insetX, insetY, working.cols - 2 * insetX, working.rows - 2 * insetY);
    cv::Mat labels(working.size(), CV_8U, cv::Scalar(cv::GC_BGD));
    cv::Mat background, foreground;
    try {
        cv::grabCut(working, labels, start, background, foreground, kGrabCutIterations, cv::GC_INIT_WITH_RECT);
    } catch (const cv::Exception&) {
        // A picture without two separable colour models (a flat image) has no subject to find.
        throw VeskImageCoreError::noForegroundSubject();
    }
    // Joins certain and probable foreground; the comparisons give 255 for a match and 0 otherwise.
    cv::Mat subject = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    if (cv::countNonZero(subject) == 0) throw VeskImageCoreError::noForegroundSubject();
    // Linear scaling back to full size gives intermediate values at the edges; a mask made at full
    // size stays strictly 0 or 255.
    if (subject.size() != cv::Size(width, height))
        cv::resize(subject, subject, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    return subject;
}

} // namespace

std::filesystem::path segmentationModelsFolder() {
    return platform::XdgPaths::applicationSupport() / "VeskImageCore" / "Models";
}

cv::Mat foregroundInstanceMask(const QImage& canonical) {
    // GrabCut stands in only for a missing file. If the model is there but fails or finds nothing,
    // its error goes to the caller.
    if (const auto model = modelFile(kForegroundModelFile)) return runModel(*model, canonical);
    return grabCutMask(canonical);
}

cv::Mat personMask(const QImage& canonical) {
    if (const auto model = modelFile(kPersonModelFile)) return runModel(*model, canonical);
    throw VeskImageCoreError::noForegroundSubject();
}

} // namespace veskimage
