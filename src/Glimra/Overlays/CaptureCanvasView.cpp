/*
 * Turns Qt's mouse and key events into calls on the model, with positions flipped to y-up first.
 * When the model may have changed, changed() works out the new decoration region and schedules it
 * together with the last one, and paintEvent hands the state to the painter. Requests returned by
 * the model go to the onRequest handler after the repaint is scheduled.
 */
#include "Glimra/Overlays/CaptureCanvasView.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Glimra/Overlays/CaptureCanvasLayout.hpp"

CaptureCanvasView::CaptureCanvasView(CaptureCanvasModel::Config config, CaptureCanvasBackdrop backdrop, QWidget* parent)
    : QWidget(parent), model_(std::move(config)), backdrop_(std::move(backdrop)) {
    // Without tracking Qt sends moves only while a button is held, and the hovered window, loupe
    // and cursor shape would not follow the free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (backdrop_.hasCompositor)
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setAttribute(Qt::WA_OpaquePaintEvent);
    for (QImage* image : {&backdrop_.clear, &backdrop_.dimmed})
        if (!image->isNull() && image->devicePixelRatio() != model_.backingScale()) // a change copies the pixels
            image->setDevicePixelRatio(model_.backingScale());
    resize(model_.viewSize().toSize());
    // Records what the first paint will show, so that the first change can also repaint the places
    // being left.
    painted_ = glimra::overlays::captureCanvasDecorations(model_);
    setAccessibleName(
        QString::fromStdString(glimra::overlays::captureInstructionText(model_.tool(), model_.language())));
}

QPointF CaptureCanvasView::toModel(QPointF p) const { return QPointF(p.x(), model_.viewSize().height() - p.y()); }

void CaptureCanvasView::changed() {
    setAccessibleName(
        QString::fromStdString(glimra::overlays::captureInstructionText(model_.tool(), model_.language())));
    const QRegion now = glimra::overlays::captureCanvasDecorations(model_);
    // The old region is needed to put the dim back where a decoration was, and the new one to draw
    // it where it is now.
    update(painted_ + now);
    painted_ = now;
}

void CaptureCanvasView::deliver(const std::optional<CaptureCanvasModel::Request>& request) {
    if (request && onRequest) onRequest(*request);
}

void CaptureCanvasView::setTool(QuickCaptureTool tool) {
    model_.setTool(tool);
    changed();
}

void CaptureCanvasView::setAspectPreset(CaptureAspectPreset preset) {
    model_.setAspectPreset(preset);
    changed();
}

void CaptureCanvasView::updateCursor(QPointF p) {
    const QuickCaptureTool tool = model_.tool();
    if (glimra::usesSelectionRect(tool))
        setCursor(model_.cursorFor(p));
    else if (tool == QuickCaptureTool::colorPicker)
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::PointingHandCursor);
}

void CaptureCanvasView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = toModel(event->position());
    bool repaint;
    if (event->buttons() & Qt::LeftButton) {
        repaint = model_.dragged(p, event->modifiers() & Qt::ShiftModifier);
    } else {
        // The cursor is refreshed only on free moves, even when nothing needs repainting; during a
        // drag it keeps its shape.
        repaint = model_.pointerMoved(p, event->modifiers() & Qt::AltModifier);
        updateCursor(p);
    }
    if (repaint) changed();
}

void CaptureCanvasView::press(QMouseEvent* event, int clickCount) {
    if (event->button() == Qt::RightButton) {
        deliver(model_.rightPressed());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const auto request = model_.leftPressed(toModel(event->position()), clickCount);
    changed();
    // The handler runs last, so no member is used here after outside code has acted on the
    // request.
    deliver(request);
}

void CaptureCanvasView::mousePressEvent(QMouseEvent* event) { press(event, 1); }

// Qt sends this event in place of the second press, so the model sees a click count of 1 and then
// 2.
void CaptureCanvasView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void CaptureCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && model_.leftReleased(toModel(event->position()))) changed();
}

void CaptureCanvasView::keyPressEvent(QKeyEvent* event) {
    // Alt goes to altChanged() and never reaches keyPressed(). Any other key schedules a repaint,
    // whether or not the model used it.
    if (event->key() == Qt::Key_Alt) {
        if (model_.altChanged(true)) changed();
        return;
    }
    const auto request = model_.keyPressed(event->key(), event->modifiers());
    changed();
    deliver(request);
}

void CaptureCanvasView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt && model_.altChanged(false)) changed();
}

void CaptureCanvasView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // The painter's own clips intersect with this one, so its pixel-replacing modes stay inside
    // the region being repainted.
    p.setClipRegion(event->region());
    glimra::overlays::paintCaptureCanvas(p, model_, backdrop_);
}
