#pragma once
// The model-based mask sources of the segmentation engine. A user-supplied ONNX
// model in the models folder is run through OpenCV's dnn module; without one the
// foreground comes from GrabCut started on a rectangle inset from the image
// border, and a person mask is not available.

#include <filesystem>

#include <QImage>
#include <opencv2/core.hpp>

namespace veskimage {

// $XDG_DATA_HOME/VeskImageCore/Models
std::filesystem::path segmentationModelsFolder();

// Single-channel 8-bit masks of the image's size (255 = subject). Both throw
// VeskImageCoreError::noForegroundSubject when they find nothing, and
// coreMLModelUnavailable when a model file exists but can't be run.
cv::Mat foregroundInstanceMask(const QImage& canonical);
cv::Mat personMask(const QImage& canonical);

} // namespace veskimage
