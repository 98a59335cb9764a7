/*
 * Draws one pinned picture with its border and tool strip, and turns mouse, wheel and menu input
 * into callbacks or state changes. The state struct belongs to the caller and is held by
 * reference, so it must outlive the use of this widget. Opacity and hover are written here
 * directly, while scale is only requested through onResizeScale and onScrollZoom. After a state
 * change refresh() brings the slider, badge, tools and strip into line.
 */
#include "Glimra/Overlays/PinnedScreenshotView.hpp"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>

#include "Glimra/Overlays/OverlayStyle.hpp"
#include "Glimra/Overlays/PinnedScreenshotLayout.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

using namespace glimra::overlays;

constexpr int kStripInset = 8;
constexpr int kSliderWidth = 62;

QString q(const std::string& s) { return QString::fromStdString(s); }

// A capsule of black at 0.82 behind the strip's items.
class Capsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.82f));
        // A radius of half the height makes the ends full half circles: a strip 26 high gets a
        // radius of 13.
        p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
};

} // namespace

// Builds the strip with the badge and the tools side by side; refresh() shows one or the other. It
// is called last because it touches all of the child widgets.
PinnedScreenshotView::PinnedScreenshotView(QImage image, VeskLanguage language, PinnedItemUIState& state,
                                           QWidget* parent)
    : QWidget(parent), image_(std::move(image)), language_(language), state_(state) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    const auto text = [this](const char* en, const char* tr) { return q(vesk::veskText(en, tr, language_)); };

    strip_ = new Capsule(this);
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(9, 5, 9, 5);
    row->setSpacing(6);
    badge_ = makeLabel(QStringLiteral("✓ ") + text("Ctrl+V Ready", "Ctrl+V Hazır"), vesk::font(10.5, QFont::Bold),
                       VeskGlassTokens::success(), strip_);
    row->addWidget(badge_);
    tools_ = new QWidget(strip_);
    auto* tools = new QHBoxLayout(tools_);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(6);
    row->addWidget(tools_);

    slider_ = new QSlider(Qt::Horizontal, tools_);
    // Percent of opacity. The lower end matches the 0.25 floor that refresh() clamps to.
    slider_->setRange(25, 100);
    slider_->setFixedWidth(kSliderWidth);
    slider_->setToolTip(text("Opacity", "Opaklık"));
    QPalette tinted = slider_->palette();
    tinted.setColor(QPalette::Highlight, accent());
    slider_->setPalette(tinted);
    QObject::connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        // refresh() also moves the slider, and this keeps the rounded value from being written
        // back. An opacity of 0.754 sets the slider to 75; the difference of 0.4 is below 0.5, so
        // 0.754 stays.
        if (std::abs(state_.opacity * 100 - v) < 0.5) return;
        state_.opacity = v / 100.0;
        update();
    });
    tools->addWidget(slider_);
    ButtonLook look;
    look.padX = 2;
    look.padY = 0;
    look.fontPoints = 11.5;
    // Captures the constructor's locals by reference, so it can only be called in here. The action
    // is moved into the connection and outlives it.
    const auto button = [&](const char* symbol, QColor tint, const QString& tip, std::function<void()> action) {
        auto* b = makeButton(QString(), VeskSymbol(symbol), look, tools_);
        setButtonSymbol(*b, VeskSymbol(symbol), tint, 13);
        if (!tip.isEmpty()) b->setToolTip(tip);
        QObject::connect(b, &QPushButton::clicked, this, std::move(action));
        tools->addWidget(b);
    };
    button("minus.magnifyingglass", Qt::white, {}, [this] {
        // Asks for a scale relative to the current one, such as 0.8 from 1.0. The stored scale
        // changes only if the receiver accepts it.
        if (onResizeScale) onResizeScale(state_.scale - 0.2);
    });
    button("plus.magnifyingglass", Qt::white, {}, [this] {
        if (onResizeScale) onResizeScale(state_.scale + 0.2);
    });
    button("doc.on.doc", Qt::white, text("Copy for Ctrl+V", "Ctrl+V için Kopyala"), [this] {
        if (onCopy) onCopy();
    });
    button("pencil", Qt::white, text("Edit in Studio", "Stüdyoda Düzenle"), [this] {
        if (onEdit) onEdit();
    });
    button("xmark.circle.fill", VeskGlassTokens::danger(), {}, [this] {
        if (onClose) onClose();
    });
    refresh();
}

// Visibility is set before placeStrip() because a layout leaves hidden widgets out of its size:
// the strip shrinks or grows as badge and tools swap. A copy shows the strip even without hover.
void PinnedScreenshotView::refresh() {
    slider_->setValue(int(std::lround(std::clamp(state_.opacity, 0.25, 1.0) * 100)));
    badge_->setVisible(state_.copiedFlash);
    tools_->setVisible(!state_.copiedFlash);
    strip_->setVisible(state_.isHovering || state_.copiedFlash);
    placeStrip();
    update();
}

void PinnedScreenshotView::placeStrip() {
    strip_->adjustSize();
    // Keeps the strip in the top right corner: with a view 300 wide and a strip of 180 it starts
    // at x = 112.
    strip_->move(width() - strip_->width() - kStripInset, kStripInset);
}

void PinnedScreenshotView::resizeEvent(QResizeEvent*) { placeStrip(); }

void PinnedScreenshotView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    // Fits the picture inside the view and centres it. A picture of 800 × 400 in a view of 400 ×
    // 300 is drawn 400 × 200, starting 50 below the top.
    QSizeF fitted = QSizeF(image_.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
    const QRectF picture(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    QPainterPath shape;
    shape.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    // The saved state confines the clip and the opacity to the picture, so a faded pin keeps its
    // border at full strength.
    p.save();
    p.setClipPath(shape);
    p.setOpacity(state_.opacity);
    p.drawImage(picture, image_);
    p.restore();
    const qreal width = state_.isHovering ? 2 : 1;
    const QColor border = state_.isHovering ? accent() : QColor::fromRgbF(1, 1, 1, 0.25f);
    p.setPen(QPen(border, width));
    p.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the outline moves in by half the pen's width. Otherwise the
    // outer half of the line would fall outside the widget.
    p.drawRoundedRect(bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2), kCornerRadius, kCornerRadius);
}

void PinnedScreenshotView::enterEvent(QEnterEvent*) {
    state_.isHovering = true;
    refresh();
}

void PinnedScreenshotView::leaveEvent(QEvent*) {
    state_.isHovering = false;
    refresh();
}

// Encodes the picture to PNG in memory. The caller owns the result until it hands it on, as
// setMimeData() does with the drag.
QMimeData* PinnedScreenshotView::dragData(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    return data;
}

void PinnedScreenshotView::mousePressEvent(QMouseEvent* event) {
    // Ctrl+drag takes the picture out; a plain drag is the panel's move.
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier)) return;
    // exec() runs until the drop or cancel. Qt disposes of the drag object afterwards, so it is
    // not deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(image_));
    // The preview fits into 160 × 160 with its proportions kept: 800 × 400 becomes 160 × 80.
    drag->setPixmap(QPixmap::fromImage(image_.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction);
}

void PinnedScreenshotView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onEdit) onEdit();
}

void PinnedScreenshotView::wheelEvent(QWheelEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    const auto step = pinWheelStep(event->pixelDelta(), event->angleDelta(), alt);
    if (!step) {
        // An event that gives no step is left for the parent widget.
        event->ignore();
        return;
    }
    // Fading is settled here, and refresh() moves the slider along. Zooming changes the panel's
    // size, so it goes out through the callback.
    if (step->fade) {
        state_.opacity = pinFaded(state_.opacity, step->delta);
        refresh();
    } else if (onScrollZoom) {
        onScrollZoom(step->delta);
    }
    event->accept();
}

// Builds the menu without showing it. The parent owns it; with a null parent the caller must
// delete it.
QMenu* PinnedScreenshotView::buildContextMenu(QWidget* parent) {
    const auto text = [this](const char* en, const char* tr) { return q(vesk::veskText(en, tr, language_)); };
    auto* menu = new QMenu(parent);
    menu->addAction(text("Copy for Ctrl+V", "Ctrl+V için Kopyala"), this, [this] {
        if (onCopy) onCopy();
    });
    menu->addAction(text("Edit in Studio", "Stüdyoda Düzenle"), this, [this] {
        if (onEdit) onEdit();
    });
    menu->addSeparator();
    for (const auto& [en, tr, value] :
         {std::tuple{"Opacity 100%", "Opaklık %100", 1.0}, std::tuple{"Opacity 75%", "Opaklık %75", 0.75},
          std::tuple{"Opacity 50%", "Opaklık %50", 0.5}}) {
        // A structured binding cannot be captured by a lambda before C++20, so the value is copied
        // into a plain variable.
        const double v = value;
        menu->addAction(text(en, tr), this, [this, v] {
            state_.opacity = v;
            refresh();
        });
    }
    menu->addAction(text("Reset Size (100%)", "Boyutu Sıfırla (%100)"), this, [this] {
        // An absolute scale, unlike the strip's buttons, which step from the current one.
        if (onResizeScale) onResizeScale(1.0);
    });
    menu->addSeparator();
    menu->addAction(text("Close Pin", "Sabitlemeyi Kapat"), this, [this] {
        if (onClose) onClose();
    });
    return menu;
}

void PinnedScreenshotView::contextMenuEvent(QContextMenuEvent* event) {
    // exec() returns when the menu closes, and the pointer then deletes it. Left to the parent
    // alone, a menu would pile up with each right click.
    std::unique_ptr<QMenu> menu(buildContextMenu(this));
    menu->exec(event->globalPos());
}
