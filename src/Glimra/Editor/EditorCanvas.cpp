/*
 * Shows the rendered preview and turns mouse input into drags on it. The watched view-model
 * signals all end in refresh(), which updates the crop hint, reports the wanted preview size and
 * schedules a repaint. Mouse handlers pass the position and the current image rectangle to
 * gesture_, which writes the drag into the view model, and the resulting change signals bring the
 * canvas back to refresh(). Painting reads the view model afresh and keeps only two caches, the
 * scaled picture and the shadow.
 */
#include "Glimra/Editor/EditorCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Glimra/Editor/EditorCardParts.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/LiveDragSketch.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr double kShadowOpacity = 0.35;
constexpr double kShadowRadius = 14;
constexpr double kShadowOffsetY = 6;
constexpr int kShadowLayers = 7;
constexpr double kOutlineRadius = 5;
constexpr double kOutlineWidth = 1.8;
// Outlines of tiny annotations are widened to this side, in view points, so they stay visible.
constexpr double kOutlineMinimumSide = 12;
constexpr double kCropHintInset = 8;
constexpr double kCropHintOpacity = 0.88;

// Pixels a picture may differ from its on-screen size and be drawn unscaled.
constexpr int kSizeSlack = 1;

// Room for the blur on every side: 14 + 6 + 2 = 22. The widest layer reaches 7 past the sides and,
// shifted down by 6, 13 below, so nothing is clipped at the pixmap's edge.
constexpr int kShadowMargin = static_cast<int>(kShadowRadius + kShadowOffsetY) + 2;

// A soft shadow for a picture of `size`: layered translucent rounded
// rectangles, drawn once into a pixmap with a margin on every side.
QPixmap makeShadow(QSizeF size, qreal scale) {
    const QSizeF outer = size + QSizeF(2 * kShadowMargin, 2 * kShadowMargin);
    // The pixmap is allocated in device pixels; setting the ratio next lets all drawing below use
    // view points.
    QPixmap shadow((outer * scale).toSize());
    shadow.setDevicePixelRatio(scale);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(kShadowMargin, kShadowMargin), size);
    // Each of the seven layers has an alpha of 0.05. They overlap fully in the middle, where they
    // build up to about 0.30, and thin out towards the edge, which gives the soft falloff.
    const double layerAlpha = kShadowOpacity / kShadowLayers;
    for (int i = kShadowLayers; i >= 1; --i) {
        // The growth runs from 14 down to 2 and serves as corner radius too, so wider layers are
        // also rounder.
        const double grow = kShadowRadius * i / kShadowLayers;
        QPainterPath path;
        path.addRoundedRect(rect.translated(0, kShadowOffsetY).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), grow,
                            grow);
        painter.fillPath(path, QColor::fromRgbF(0, 0, 0, layerAlpha));
    }
    return shadow;
}

} // namespace

EditorCanvas::EditorCanvas(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), gesture_(viewModel) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    gesture_.onLabelPlaced = [this] { emit labelPlaced(); };
    cropHint_ = new QLabel(this);
    cropHint_->setTextFormat(Qt::PlainText);
    // A press on the hint has to reach the canvas beneath it, or a crop could not start there.
    cropHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cropHint_->setFont(vesk::font(VeskTextStyle::caption, QFont::DemiBold));
    QColor pill = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    pill.setAlphaF(kCropHintOpacity);
    cropHint_->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: %1; padding: 5px 10px; border-radius: %2px; }")
            .arg(glimra::editor::css(pill))
            .arg(11));

    auto& vm = viewModel_;
    // The list compiles only while all these signals share one signature; one with other
    // parameters needs its own connect().
    for (const auto signal :
         {&GlimraStudioViewModel::renderedPreviewImageChanged, &GlimraStudioViewModel::sourceImageChanged,
          &GlimraStudioViewModel::cropRectChanged, &GlimraStudioViewModel::beautifyStyleChanged,
          &GlimraStudioViewModel::showBeautifyInEditorChanged, &GlimraStudioViewModel::isSelectModeChanged,
          &GlimraStudioViewModel::isCropModeChanged, &GlimraStudioViewModel::selectedAnnotationIDChanged,
          &GlimraStudioViewModel::annotationsChanged, &GlimraStudioViewModel::activeDragStartChanged,
          &GlimraStudioViewModel::activeDragCurrentChanged, &GlimraStudioViewModel::activeFreehandPointsChanged,
          &GlimraStudioViewModel::selectedToolChanged, &GlimraStudioViewModel::selectedColorChanged,
          &GlimraStudioViewModel::strokeWidthChanged, &GlimraStudioViewModel::languageChanged})
        connect(&vm, signal, this, &EditorCanvas::refresh);
    // Signals report only later changes, so the state present at construction is taken over here.
    // It needs cropHint_ to exist already.
    refresh();
}

// Painting and pointer mapping share this layout, so a position under the pointer matches the
// picture as drawn.
EditorCanvasGeometry EditorCanvas::geometry() const { return geometry(viewModel_.shownEditorPreviewStyle()); }

EditorCanvasGeometry EditorCanvas::geometry(const BeautifyStyle& style) const {
    const auto& vm = viewModel_;
    return EditorCanvasGeometry::make(QSizeF(size()), vm.sourceImage().size(), vm.cropRect(), style);
}

void EditorCanvas::refresh() {
    // The text is set before placing the hint, because its size hint depends on the language's
    // wording.
    cropHint_->setText(glimra::editor::text("Drag on image to crop", "Kırpmak için görsel üzerinde sürükleyin",
                                            viewModel_.language()));
    cropHint_->setVisible(viewModel_.isCropMode());
    placeCropHint();
    reportCanvasSize();
    update();
}

void EditorCanvas::placeCropHint() {
    const QSize hint = cropHint_->sizeHint();
    cropHint_->setGeometry((width() - hint.width()) / 2, static_cast<int>(kCropHintInset), hint.width(), hint.height());
}

void EditorCanvas::reportCanvasSize() {
    // Previews are rendered for the frame being edited, not the one shown.
    const auto& vm = viewModel_;
    const QRectF image = geometry(vm.showBeautifyInEditor() ? vm.beautifyStyle() : BeautifyStyle::none()).imageRect;
    const auto& crop = viewModel_.cropRect();
    // Dividing by the crop's share turns the visible part's size into that of the whole image. A
    // crop of half the width shown 400 points wide at a ratio of 2 reports 400 / 0.5 * 2 = 1600
    // pixels. A missing or zero-sized crop side counts as 1, which avoids a division by zero.
    const double cw = crop && crop->width() > 0 ? crop->width() : 1.0;
    const double ch = crop && crop->height() > 0 ? crop->height() : 1.0;
    const double scale = devicePixelRatioF();
    const QSize size(static_cast<int>(std::ceil(image.width() / cw * scale)),
                     static_cast<int>(std::ceil(image.height() / ch * scale)));
    // A view with no area reports an invalid QSize instead of a zero one.
    viewModel_.setEditorCanvasSize(size.isEmpty() ? QSize() : size);
}

// Returns the cached pixmap, rebuilt when the image's cache key or the device-pixel target
// changes. The reference is to a member, so a later call may change what it shows. The caller has
// already ruled out a null image and an empty rectangle.
const QPixmap& EditorCanvas::picture(const QRectF& fitted) {
    const QImage& rendered = viewModel_.renderedPreviewImage();
    const double scale = devicePixelRatioF();
    const QSize target(std::max(1, static_cast<int>(std::lround(fitted.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(fitted.height() * scale))));
    if (rendered.cacheKey() != pixmapKey_ || target != pixmapSize_) {
        // A drag preview already comes at the on-screen size, give or take
        // the rounding of the frame's measures: a pixel is not worth a
        // resampling, which would also blur it.
        const QSize off = rendered.size() - target;
        const bool onScreenSize = std::abs(off.width()) <= kSizeSlack && std::abs(off.height()) <= kSizeSlack;
        pixmap_ = QPixmap::fromImage(
            onScreenSize ? rendered : rendered.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // With the ratio set, the pixmap covers the fitted rectangle in view points instead of
        // being drawn larger on a high-density screen.
        pixmap_.setDevicePixelRatio(scale);
        pixmapKey_ = rendered.cacheKey();
        // Stores the target, not the pixmap's own size, which may be a pixel off. Comparing
        // against the latter would rebuild the pixmap on every paint.
        pixmapSize_ = target;
        ++pixmapBuilds_;
    }
    return pixmap_;
}

void EditorCanvas::paintEvent(QPaintEvent*) {
    const auto& vm = viewModel_;
    if (vm.renderedPreviewImage().isNull() || vm.sourceImage().isNull()) return;
    const EditorCanvasGeometry layout = geometry();
    if (layout.fittedCanvas.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Building the shadow fills seven antialiased paths, so it is kept while the fitted size stays
    // the same.
    if (shadowSize_ != layout.fittedCanvas.size()) {
        shadow_ = makeShadow(layout.fittedCanvas.size(), devicePixelRatioF());
        shadowSize_ = layout.fittedCanvas.size();
    }
    // The pixmap carries its margin on every side, so it starts that much further up and left than
    // the picture.
    painter.drawPixmap(layout.fittedCanvas.topLeft() - QPointF(kShadowMargin, kShadowMargin), shadow_);
    painter.drawPixmap(layout.fittedCanvas.topLeft(), picture(layout.fittedCanvas));

    if (vm.isSelectMode() && vm.selectedAnnotationID()) {
        const auto& annotations = vm.annotations();
        const auto it = std::find_if(annotations.begin(), annotations.end(),
                                     [&](const AnnotationItem& item) { return item.id == *vm.selectedAnnotationID(); });
        // The selected id may no longer be among the annotations; then no outline is drawn.
        if (it != annotations.end()) {
            const QRectF o = glimra::editor::outlineRect(it->selectionBounds(), vm.cropRect(), layout.imageRect);
            // Grows the outline around its centre: a 4 by 40 annotation gets a 12 by 40 frame.
            const QSizeF shown(std::max(o.width(), kOutlineMinimumSide), std::max(o.height(), kOutlineMinimumSide));
            const QRectF outline(o.center().x() - shown.width() / 2, o.center().y() - shown.height() / 2, shown.width(),
                                 shown.height());
            QPen pen(Qt::white, kOutlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            // Qt measures dashes in pen widths, so dividing by the width gives 5 points drawn and
            // 3 left open.
            pen.setDashPattern({5 / kOutlineWidth, 3 / kOutlineWidth});
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(outline, kOutlineRadius, kOutlineRadius);
        }
    }
    // Moving a selection also sets the current drag point, so select mode is excluded and both
    // ends are required before a sketch is drawn.
    if (!vm.isSelectMode() && vm.activeDragStart() && vm.activeDragCurrent()) {
        LiveDragSketch::Input input;
        input.isCropMode = vm.isCropMode();
        input.tool = vm.selectedTool();
        input.color = vm.selectedColor();
        input.strokeWidth = vm.strokeWidth();
        input.start = *vm.activeDragStart();
        input.end = *vm.activeDragCurrent();
        input.freehand = vm.activeFreehandPoints();
        input.imageRect = layout.imageRect;
        LiveDragSketch::make(input).paint(painter);
    }
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The rectangle is worked out anew for each event, so a drag goes on correctly if the layout
    // changes under it.
    gesture_.press(event->position(), geometry().imageRect);
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (gesture_.isDragging()) gesture_.move(event->position(), geometry().imageRect);
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    gesture_.release(event->position(), geometry().imageRect);
}

// Only the hint's position and the reported size depend on the widget's own size; the layout is
// computed when needed.
void EditorCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCropHint();
    reportCanvasSize();
}

void EditorCanvas::hideEvent(QHideEvent* event) {
    gesture_.cancel();
    QWidget::hideEvent(event);
}

bool EditorCanvas::event(QEvent* event) {
    // After an ordinary release there is no drag left, so cancel() does nothing then.
    if (event->type() == QEvent::UngrabMouse) gesture_.cancel();
    return QWidget::event(event);
}
