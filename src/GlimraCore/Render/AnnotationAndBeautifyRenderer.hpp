#pragma once
// The still-image renderer: draws annotations onto a capture at its own pixel
// size, crops it, frames it on the beautify canvas, and loads, encodes, saves
// and exports images. Holds no state; every call makes its own images, so any
// thread may call it, also concurrently. Images it makes are in the canonical
// format (8-bit RGBA, premultiplied, sRGB); calls that hand back their input
// (an empty annotation list, a crop that is ignored) return it as given.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include "GlimraCore/Model/AnnotationItem.hpp"
#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "GlimraCore/Render/BeautifyCanvasLayout.hpp"
#include "VeskImageCore/Codec/VeskImageOutputFormat.hpp"

class AnnotationAndBeautifyRenderer {
public:
    static AnnotationAndBeautifyRenderer& shared();

    // Annotations, then the crop, then the beautify canvas when the style is
    // enabled. Throws what the steps throw.
    QImage render(const QImage& sourceImage, const std::vector<AnnotationItem>& annotations,
                  const BeautifyStyle& beautifyStyle, std::optional<QRectF> cropRect) const;

    // A new image of the same size with the annotations drawn in four passes
    // (redactions, spotlights, highlighter strokes and filled boxes, the rest),
    // or `source` itself for an empty list. Throws GlimraError::invalidImage
    // when the canvas can't be made.
    QImage renderAnnotations(const QImage& source, const std::vector<AnnotationItem>& annotations) const;

    // `cropRect` is normalised with the origin at the top-left. Too small
    // (under 0.02 a side), practically everything (0.995 and over on both
    // sides) or absent: the image itself. Never fails.
    QImage applyNormalizedCrop(std::optional<QRectF> cropRect, const QImage& image) const;

    BeautifyCanvasLayout computeCanvasLayout(QSizeF imageSize, const BeautifyStyle& style) const;
    double chromeBarHeight(QSizeF imageSize, const BeautifyStyle& style) const;

    // The image on its card over the backdrop. Does not check `enabled`.
    // Throws GlimraError::invalidImage when the canvas can't be made (also
    // for a canvas too large to hold).
    QImage applyBeautify(const QImage& image, const BeautifyStyle& style) const;
    // The backdrop alone, each side rounded and at least 2 pixels; fully
    // transparent for `transparent`. Throws GlimraError::invalidImage.
    QImage renderBeautifyBackdrop(QSizeF size, BeautifyGradientPreset preset) const;

    // PNG bytes. Throws GlimraError::exportFailed.
    std::string encodePNG(const QImage& image) const;
    // Creates missing folders and replaces the file atomically. Throws
    // GlimraError::exportFailed or platform::FileError.
    void savePNG(const QImage& image, const std::filesystem::path& url) const;
    // Through the codec engine, quality limited to 0.1...1, GPS and sensitive
    // metadata stripped. Throws what the codec throws.
    void exportImage(const QImage& image, const std::filesystem::path& url, VeskImageOutputFormat format,
                     double quality) const;
    // The file's first image, upright. Throws GlimraError::invalidImage.
    QImage loadCGImage(const std::filesystem::path& url) const;

private:
    AnnotationAndBeautifyRenderer() = default;
};
