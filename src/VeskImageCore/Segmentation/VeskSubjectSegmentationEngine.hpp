#pragma once
// Cuts the foreground subject out of an image through a subject mask (white keeps,
// black removes) from a foreground model, a person model or a colour key, and
// measures the visible bounds of an image. Stateless; any thread, concurrently.

#include <cstdint>

#include <QImage>
#include <QRect>

#include "VeskImageCore/Segmentation/VeskSegmentationSettings.hpp"

class VeskSubjectSegmentationEngine {
public:
    VeskSubjectSegmentationEngine() = default;

    // Same pixel size as the input, transparent outside the subject.
    // Throws VeskImageCoreError (noForegroundSubject, maskGenerationFailed, ...).
    QImage extractForegroundCutout(const QImage& image, const VeskSegmentationSettings& settings) const;
    // Opaque grey mask of the input's size.
    QImage generateSubjectMask(const QImage& image, const VeskSegmentationSettings& settings) const;
    // Bounds of the pixels whose alpha is at least the threshold, origin top-left;
    // the whole image when none counts.
    QRect tightAlphaBounds(const QImage& image, std::uint8_t alphaThreshold) const;

    // The bottom-left pixel composited over white, opaque.
    VeskRGBAColor sampleCornerColor(const QImage& image) const;
    QImage generateColorKeyMask(const QImage& image, const VeskSegmentationSettings& settings) const;
};
