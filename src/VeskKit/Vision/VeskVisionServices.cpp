#include "VeskKit/Vision/VeskVisionServices.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "VeskKit/Vision/VeskVisionError.hpp"

namespace {

// Peak strength below which a phase correlation is noise, not a match:
// unrelated pictures and pages of text peak near 0.01-0.04, a crop that
// shares a sixth of its content near 0.25.
constexpr double kMinRegistrationResponse = 0.1;
constexpr int kMinRegistrationSidePx = 8;

cv::Mat lumaOf(const QImage& image, int width, int height) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat out(height, width, CV_32F, cv::Scalar(0));
    cv::Mat roi = out(cv::Rect(0, 0, grey.width(), grey.height()));
    const cv::Mat wrapped(grey.height(), grey.width(), CV_8U, const_cast<uchar*>(grey.constBits()),
                          static_cast<size_t>(grey.bytesPerLine()));
    wrapped.convertTo(roi, CV_32F, 1.0 / 255.0);
    // Centre on the content's mean so padding adds no edge of its own.
    const cv::Scalar mean = cv::mean(roi);
    roi -= mean;
    return out;
}

} // namespace

VeskFeaturePrint VeskVisionServices::featurePrint(const QImage& image) { return VeskFeaturePrint::compute(image); }

std::optional<VeskVector> VeskVisionServices::translationalOffset(const QImage& from, const QImage& to) {
    if (from.isNull() || to.isNull() || from.width() < 1 || from.height() < 1 || to.width() < 1 || to.height() < 1)
        throw VeskVisionError(VeskVisionError::invalidImage, "Image registration needs two non-empty images.");
    const int width = std::max(from.width(), to.width());
    const int height = std::max(from.height(), to.height());
    if (width < kMinRegistrationSidePx || height < kMinRegistrationSidePx) return std::nullopt;
    const cv::Mat reference = lumaOf(from, width, height);
    const cv::Mat moving = lumaOf(to, width, height);
    cv::Mat window;
    cv::createHanningWindow(window, cv::Size(width, height), CV_32F);
    double response = 0;
    const cv::Point2d shift = cv::phaseCorrelate(reference, moving, window, &response);
    if (!(response >= kMinRegistrationResponse) || !std::isfinite(shift.x) || !std::isfinite(shift.y))
        return std::nullopt;
    // `shift` is how far the content moved from `from` to `to`, y down; undo
    // that movement, and turn y upward.
    return VeskVector{-shift.x, shift.y};
}
