#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>

#include "GlimraCore/Bridge/GlimraImageCoreBridge.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/AnnotationCanvasPainter.hpp"
#include "GlimraCore/Render/BeautifyCanvasPainter.hpp"
#include "GlimraCore/Render/DropShadow.hpp"
#include "GlimraCore/Render/FrameLayerCache.hpp"
#include "GlimraCore/Render/PaintFormat.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/Numbers.hpp"
#include "VeskImageCore/Codec/VeskImageCodecEngine.hpp"
#include "VeskImageCore/ImagePixels.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace {

constexpr double kMinCropFraction = 0.02;
constexpr double kWholeImageCropFraction = 0.995;
constexpr int kMinCropPixels = 2;

constexpr double kCardShadowOffsetPerRadius = 0.35;
constexpr double kCardShadowAlpha = 0.48;
constexpr double kBorderAlphaLight = 0.35;
constexpr double kBorderAlphaDark = 0.24;
constexpr double kBorderWidthFraction = 0.0018;
constexpr double kMinBorderWidthPixels = 1;
// The largest rectangle inside a rounded corner of radius r is inset by
// r (1 - 1/sqrt 2) < 0.3 r; one more pixel keeps clear of the antialiased edge.
constexpr double kCardInnerInsetPerRadius = 0.3;

constexpr double kMinExportQuality = 0.1;
constexpr double kMaxExportQuality = 1.0;

const QColor kCardFill = QColor::fromRgbF(0.06, 0.06, 0.08, 1);

// The process's codec engine, the one the image bridge hands out.
const VeskImageCodecEngine& codec() { return GlimraImageCoreBridge::codec(); }

// Whole pixel sizes for a canvas, or an invalidImage error when a size is not
// finite or too large to allocate.
QSize canvasPixels(double width, double height) {
    const auto w = platform::numbers::roundToInt(width);
    const auto h = platform::numbers::roundToInt(height);
    if (!w || !h || !veskimage::fitsPixelLimits(std::max(*w, 1), std::max(*h, 1))) throw GlimraError::invalidImage();
    return {std::max(*w, 1), std::max(*h, 1)};
}

// A fully transparent canvas, in the paint format unless told otherwise.
// Pixels inside `uncleared` are left as they come, for a caller that
// overwrites them.
QImage newCanvas(QSize size, QImage::Format format = glimra::render::kPaintFormat, const QRect& uncleared = {}) {
    if (!veskimage::fitsPixelLimits(size.width(), size.height())) throw GlimraError::invalidImage();
    QImage canvas = glimra::render::newImage(size, format);
    if (canvas.isNull()) throw GlimraError::invalidImage();
    glimra::render::clearOutside(canvas, uncleared);
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return canvas;
}

// Fills `area` with `image` placed with its top-left corner at `origin`; the
// path keeps its antialiased edge, which a clip would lose.
void fillWithImage(QPainter& painter, const QPainterPath& area, const QImage& image, QPointF origin) {
    QBrush brush(image);
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(area);
    painter.restore();
}

QPainterPath rectPath(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

struct Annotated {
    QImage canvas; // paint format
    bool opaque;   // drawing never makes an opaque image translucent
};

void drawAnnotations(QImage& canvas, const QImage& original, const std::vector<AnnotationItem>& annotations);

// The source with the annotations drawn.
Annotated annotate(const QImage& source, const std::vector<AnnotationItem>& annotations) {
    const QImage original = veskimage::canonicalPixels(source);
    if (original.isNull()) throw GlimraError::invalidImage();
    bool opaque = false;
    QImage canvas = glimra::render::paintCopy(original, &opaque);
    if (canvas.isNull()) throw GlimraError::invalidImage();
    // The painter ends before the canvas is handed out: copying an image
    // that is being painted on copies its pixels.
    drawAnnotations(canvas, original, annotations);
    return {std::move(canvas), opaque};
}

void drawAnnotations(QImage& canvas, const QImage& original, const std::vector<AnnotationItem>& annotations) {
    AnnotationCanvasPainter painter(canvas, original);
    QRect redactedArea;
    for (const AnnotationItem& item : annotations) {
        if (item.tool == AnnotationTool::solidRedact)
            redactedArea |= painter.drawSolidRedaction(item);
        else if (item.tool == AnnotationTool::blurRedact)
            redactedArea |= painter.drawBlurRedaction(item);
    }
    // A loupe magnifies the redacted picture, never what a redaction hides.
    // Outside the redactions that picture is the source, so only their area
    // is kept.
    const bool hasLoupe = std::any_of(annotations.begin(), annotations.end(),
                                      [](const AnnotationItem& item) { return item.tool == AnnotationTool::loupe; });
    if (!redactedArea.isEmpty() && hasLoupe) painter.keepRedactedPicture(redactedArea);
    std::vector<const AnnotationItem*> spotlights;
    for (const AnnotationItem& item : annotations)
        if (item.tool == AnnotationTool::spotlight) spotlights.push_back(&item);
    if (!spotlights.empty()) painter.drawSpotlights(spotlights);
    for (const AnnotationItem& item : annotations)
        if (item.tool == AnnotationTool::highlighter || item.tool == AnnotationTool::filledBox)
            painter.drawVectorAnnotation(item);
    for (const AnnotationItem& item : annotations) {
        switch (item.tool) {
        case AnnotationTool::arrow:
        case AnnotationTool::rectangle:
        case AnnotationTool::ellipse:
        case AnnotationTool::freehand:
        case AnnotationTool::loupe:
        case AnnotationTool::stepBadge:
        case AnnotationTool::text: painter.drawVectorAnnotation(item); break;
        default: break;
        }
    }
}

// The image framed by the style, in the canonical format. An opaque image is
// copied into the card's interior (the bulk of the canvas) and only the
// margins are painted, so the canvas can be canonical from the start; a
// translucent one is blended whole, which Qt does fastest in its own format.
QImage beautify(const QImage& image, const BeautifyStyle& style, std::optional<bool> knownOpaque = std::nullopt) {
    QImage picture = image.format() == glimra::render::kPaintFormat ? image : veskimage::canonicalPixels(image);
    if (picture.isNull()) throw GlimraError::invalidImage();
    const bool opaque = knownOpaque ? *knownOpaque : glimra::render::isOpaque(picture);
    if (!opaque && picture.format() != glimra::render::kPaintFormat) picture = glimra::render::paintCopy(picture);
    const BeautifyCanvasLayout layout = glimra::render::computeCanvasLayout(QSizeF(picture.size()), style);
    const QSize canvasPixelSize = canvasPixels(layout.canvasSize.width(), layout.canvasSize.height());

    const QRectF card = layout.cardRectTopLeft();
    const QRectF imageRect = layout.imageRectTopLeft();
    const double radius = glimra::render::cardCornerRadius(card.size(), style);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, radius, radius);
    const bool fillsCard = style.shadowRadius > 0;
    const double inset = std::ceil(kCardInnerInsetPerRadius * radius) + 1;
    const QRectF cardInterior = card.adjusted(inset, inset, -inset, -inset);
    // An opaque image hides the dark card fill under it and can be copied
    // straight into the card's interior; only its rounded rim needs blending.
    const QRectF imageInterior = imageRect.intersected(cardInterior).toAlignedRect().intersected(imageRect.toRect());
    const QRect copiedArea = opaque ? imageInterior.toRect()
                                          .intersected(QRect(QPoint(0, 0), canvasPixelSize))
                                          .intersected(picture.rect().translated(imageRect.topLeft().toPoint()))
                                    : QRect();
    // The backdrop, the card's shadow and its fill depend on the picture's
    // size, the style and the opacity only; a layer kept from an earlier
    // canvas is copied in whole, the part the picture covers included.
    const glimra::render::FrameLayerKey frameKey{picture.size(), style, opaque};
    auto& frameLayers = glimra::render::FrameLayerCache::shared();
    const QImage::Format format = opaque ? veskimage::kCanonicalFormat : glimra::render::kPaintFormat;
    QImage canvas = newCanvas(canvasPixelSize, format, QRect(QPoint(0, 0), canvasPixelSize));
    const bool frameKept = frameLayers.restore(frameKey, canvas);
    if (!frameKept) glimra::render::clearOutside(canvas, copiedArea);
    const QSizeF canvasSize(canvas.size());

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!frameKept) {
        const QRectF coveredOpaquely = fillsCard ? cardInterior : (opaque ? imageInterior : QRectF());
        glimra::render::drawGradientBackdrop(painter, canvasSize, style.gradientPreset, coveredOpaquely);
        if (fillsCard) {
            const DropShadow shadow{QPointF(0, kCardShadowOffsetPerRadius * style.shadowRadius), style.shadowRadius,
                                    QColor::fromRgbF(0, 0, 0, kCardShadowAlpha)};
            glimra::render::paintShadow(
                painter, card, shadow, [&](QPainter& p) { p.fillPath(cardPath, kCardFill); }, cardInterior);
            painter.fillPath(opaque ? cardPath.subtracted(rectPath(imageRect)) : cardPath, kCardFill);
        }
        frameLayers.offer(frameKey, canvas);
    }

    if (opaque && !imageInterior.isEmpty()) {
        glimra::render::copyPixels(canvas, picture, imageInterior.toRect(), imageRect.topLeft().toPoint());
        fillWithImage(painter, cardPath.intersected(rectPath(imageRect)).subtracted(rectPath(imageInterior)), picture,
                      imageRect.topLeft());
    } else {
        fillWithImage(painter, cardPath.intersected(rectPath(imageRect)), picture, imageRect.topLeft());
    }
    if (layout.chromeBarHeight > 0) {
        const QRectF bar = layout.chromeBarRectTopLeft();
        // The bar is drawn on its own and laid into the card's rounded top.
        QImage barImage = newCanvas(canvasPixels(bar.width(), bar.height()));
        {
            QPainter barPainter(&barImage);
            glimra::render::drawMacOSWindowChrome(barPainter, QRectF(QPointF(0, 0), bar.size()),
                                                  style.windowChromeTitle);
        }
        fillWithImage(painter, cardPath.intersected(rectPath(bar)), barImage, bar.topLeft());
    }

    if (style.showWindowBorder) {
        const double alpha = glimra::render::isLightPreset(style.gradientPreset) ? kBorderAlphaLight : kBorderAlphaDark;
        const double width =
            std::max(kBorderWidthFraction * std::min(canvasSize.width(), canvasSize.height()), kMinBorderWidthPixels);
        painter.strokePath(cardPath, QPen(QColor::fromRgbF(1, 1, 1, alpha), width));
    }
    glimra::render::drawWatermark(painter, style.watermarkText, canvasSize, style.gradientPreset);
    painter.end();
    glimra::render::makeCanonical(canvas);
    return canvas;
}

} // namespace

AnnotationAndBeautifyRenderer& AnnotationAndBeautifyRenderer::shared() {
    static AnnotationAndBeautifyRenderer renderer;
    return renderer;
}

QImage AnnotationAndBeautifyRenderer::render(const QImage& sourceImage, const std::vector<AnnotationItem>& annotations,
                                             const BeautifyStyle& beautifyStyle, std::optional<QRectF> cropRect) const {
    // The annotated image stays in the paint format until the beautify canvas
    // takes it, so it is converted once.
    if (annotations.empty()) {
        const QImage cropped = applyNormalizedCrop(cropRect, sourceImage);
        return beautifyStyle.enabled ? beautify(cropped, beautifyStyle) : veskimage::canonicalPixels(cropped);
    }
    Annotated annotated = annotate(sourceImage, annotations);
    QImage cropped = applyNormalizedCrop(cropRect, annotated.canvas);
    if (beautifyStyle.enabled) return beautify(cropped, beautifyStyle, annotated.opaque);
    annotated.canvas = QImage(); // so a crop-less result is not shared
    glimra::render::makeCanonical(cropped);
    return cropped;
}

QImage AnnotationAndBeautifyRenderer::renderAnnotations(const QImage& source,
                                                        const std::vector<AnnotationItem>& annotations) const {
    if (annotations.empty()) return source;
    QImage canvas = annotate(source, annotations).canvas;
    glimra::render::makeCanonical(canvas);
    return canvas;
}

QImage AnnotationAndBeautifyRenderer::applyNormalizedCrop(std::optional<QRectF> cropRect, const QImage& image) const {
    if (!cropRect || image.isNull()) return image;
    const QRectF unit = cropRect->normalized().intersected(QRectF(0, 0, 1, 1));
    if (!std::isfinite(unit.width()) || !std::isfinite(unit.height())) return image;
    if (unit.width() < kMinCropFraction || unit.height() < kMinCropFraction) return image;
    if (unit.width() >= kWholeImageCropFraction && unit.height() >= kWholeImageCropFraction) return image;
    const double w = image.width(), h = image.height();
    const QRect pixels = QRect(static_cast<int>(std::lround(unit.x() * w)), static_cast<int>(std::lround(unit.y() * h)),
                               std::max(static_cast<int>(std::lround(unit.width() * w)), kMinCropPixels),
                               std::max(static_cast<int>(std::lround(unit.height() * h)), kMinCropPixels))
                             .intersected(image.rect());
    if (pixels.isEmpty()) return image;
    const QImage cropped = image.copy(pixels);
    return cropped.isNull() ? image : cropped;
}

BeautifyCanvasLayout AnnotationAndBeautifyRenderer::computeCanvasLayout(QSizeF imageSize,
                                                                        const BeautifyStyle& style) const {
    return glimra::render::computeCanvasLayout(imageSize, style);
}

double AnnotationAndBeautifyRenderer::chromeBarHeight(QSizeF imageSize, const BeautifyStyle& style) const {
    return glimra::render::chromeBarHeight(imageSize, style);
}

QImage AnnotationAndBeautifyRenderer::applyBeautify(const QImage& image, const BeautifyStyle& style) const {
    return beautify(image, style);
}

QImage AnnotationAndBeautifyRenderer::renderBeautifyBackdrop(QSizeF size, BeautifyGradientPreset preset) const {
    const QSize pixels = canvasPixels(size.width(), size.height());
    QImage canvas = newCanvas({std::max(pixels.width(), 2), std::max(pixels.height(), 2)});
    QPainter painter(&canvas);
    glimra::render::drawGradientBackdrop(painter, QSizeF(canvas.size()), preset);
    painter.end();
    glimra::render::makeCanonical(canvas);
    return canvas;
}

std::string AnnotationAndBeautifyRenderer::encodePNG(const QImage& image) const {
    if (image.isNull()) throw GlimraError::exportFailed("Unable to create PNG image destination.");
    try {
        return codec().encode(image, VeskImageEncodeOptions(VeskImageOutputFormat::png, 1, false));
    } catch (const VeskImageCoreError&) {
        throw GlimraError::exportFailed("Unable to finalize PNG encoding.");
    }
}

void AnnotationAndBeautifyRenderer::savePNG(const QImage& image, const std::filesystem::path& url) const {
    platform::AtomicFile::write(url, encodePNG(image));
}

void AnnotationAndBeautifyRenderer::exportImage(const QImage& image, const std::filesystem::path& url,
                                                VeskImageOutputFormat format, double quality) const {
    const double limited = platform::numbers::clamp(quality, kMinExportQuality, kMaxExportQuality);
    codec().write(image, url, VeskImageEncodeOptions(format, limited, true, std::nullopt));
}

QImage AnnotationAndBeautifyRenderer::loadCGImage(const std::filesystem::path& url) const {
    QImage image;
    try {
        image = codec().loadCGImage(url);
    } catch (const std::exception&) {
        throw GlimraError::invalidImage();
    }
    if (image.isNull()) throw GlimraError::invalidImage();
    return image;
}
