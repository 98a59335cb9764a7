#pragma once
// Places a subject on a studio canvas: preset size, background, fitted subject
// with padding, contact and drop shadows, rounded corners and a watermark.
// Geometry follows the drawing convention of the image engines (origin at the
// bottom-left, y upward) and is converted to QPainter's top-left space inside.
// Stateless after construction; any thread, concurrently.

#include <QImage>

#include "VeskImageCore/Backdrop/VeskStudioBackdropOptions.hpp"
#include "VeskImageCore/Segmentation/VeskSubjectSegmentationEngine.hpp"

class VeskStudioBackdropEngine final {
public:
    VeskStudioBackdropEngine() = default;

    // A new canvas-sized image; the subject itself when nothing can be drawn.
    QImage composite(const QImage& subjectImage, const VeskStudioBackdropOptions& options,
                     bool autoTrimSubjectBounds) const;

private:
    VeskSubjectSegmentationEngine segmentation_;
};
