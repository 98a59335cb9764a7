#pragma once
// Erases brushed regions: the strokes become a mask of discs, the masked pixels
// are seeded with the mean colour around them and then relaxed by repeated
// four-neighbour averaging so the hole takes on its border's colours. Never
// fails; stateless, any thread, concurrently.

#include <vector>

#include <QImage>

#include "VeskImageCore/Retouch/VeskBrushStrokePoint.hpp"

class VeskInpaintingRetouchEngine final {
public:
    VeskInpaintingRetouchEngine() = default;

    // Same size as the input; the input itself when nothing is masked or the
    // pixels can't be had. `iterations` is limited to 12...96 passes.
    QImage eraseMaskedRegions(const QImage& image, const std::vector<VeskBrushStrokePoint>& strokes,
                              int iterations) const;
};
