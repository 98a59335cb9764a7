/*
 * Builds the HUD's widgets once, then redraws them from each state the controller hands in. The
 * constructor lays out header, preview and two button rows and ends in setState, which copies the
 * state and refreshes what depends on it. Painting, double-clicks and drags in the preview read
 * that copy later, so it must be current before a repaint is asked for. The status badge lies on
 * the preview outside any layout, so its width and place are worked out by hand. Clicks and hover
 * leave through callbacks, and an unset one is ignored.
 */
#include "Glimra/Overlays/QuickCaptureHUDView.hpp"

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Glimra/Overlays/OverlayStyle.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Foundation/VeskPlainText.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Panels/VeskCustomDragTrackingView.hpp"

using namespace glimra::overlays;

namespace {

constexpr int kMargin = 11;
constexpr int kSpacing = 8;
constexpr int kPreviewHeight = 124;
// Two less than kPreviewHeight; imageRect leaves those two pixels free at the top.
constexpr int kImageMaxHeight = 122;
constexpr qreal kPreviewRadius = 9, kImageRadius = 8;
constexpr int kBadgeInset = 6;
constexpr int kBadgeIconPoints = 11;
constexpr int kAccentDot = 7;
constexpr int kHeaderIcon = 12;
constexpr int kThumbnailDragSide = 96;

QString say(const QuickCaptureHUDState& s, const char* en, const char* turkish) {
    return QString::fromStdString(vesk::veskText(en, turkish, s.language));
}

// A one-line label that cuts its text short at the end to fit.
class ElidedLabel : public QLabel {
public:
    // Plain text, so markup inside a title is shown as written and not interpreted.
    ElidedLabel() { setTextFormat(Qt::PlainText); }
    // The whole text is kept apart from the shown one, so every refit cuts from the original and
    // not from an already shortened title.
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(vesk::plainToolTip(text));
        refit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        refit();
    }
    // A QLabel on one line asks for at least the width of its text. A minimum of 0 lets the header
    // squeeze the title instead of its buttons; the height stays the label's own.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

private:
    void refit() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width())); }
    QString full_;
};

QPushButton* headerButton(VeskSymbol symbol, const QColor& tint, int points, const QString& tip) {
    ButtonLook look;
    look.padX = 1;
    look.padY = 1;
    look.iconPoints = points;
    look.foreground = tint;
    auto* button = makeButton({}, symbol, look);
    button->setToolTip(tip);
    return button;
}

// The primary look is a near-white face with dark text and no visible border; the others take the
// glass tokens. setState switches Edit between the two.
ButtonLook hudLook(bool primary) {
    ButtonLook look;
    look.fontPoints = 10.5;
    look.iconPoints = 11;
    look.padX = 6;
    look.padY = 5;
    look.radius = 7;
    look.foreground = primary ? rgba(0, 0, 0, 0.9) : VeskGlassTokens::textPrimary();
    look.background = primary ? rgba(1, 1, 1, 0.95) : VeskGlassTokens::surface2();
    look.border = primary ? QColor(Qt::transparent) : VeskGlassTokens::borderSubtle();
    return look;
}

// The object name is what button() searches for, so it must be unique within the view. The
// expanding width lets the four buttons of a row fill it together.
QPushButton* hudButton(VeskSymbol icon, const QString& label, bool primary, const char* name) {
    auto* button = makeButton(label, icon, hudLook(primary));
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// The status pill: a spinner or an icon, then the text. Spinner and icon are never visible
// together, so fit() reserves room for just one of them.
class QuickCaptureHUDView::Badge : public QWidget {
public:
    Badge() {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(5);
        spinner_ = new VeskSpinner(kBadgeIconPoints);
        spinner_->setColor(Qt::white);
        icon_ = new QLabel;
        text_ = makeLabel({}, vesk::font(10.5, QFont::DemiBold), Qt::white);
        text_->setTextFormat(Qt::PlainText);
        row->addWidget(spinner_);
        row->addWidget(icon_);
        row->addWidget(text_);
    }
    // Takes the running, error and text fields of the state. While a status runs the icon is still
    // prepared but stays hidden; an error matters to the look only once nothing runs.
    void set(const QuickCaptureHUDState& s) {
        spinner_->setVisible(s.statusIsRunning);
        s.statusIsRunning ? spinner_->start() : spinner_->stop();
        icon_->setVisible(!s.statusIsRunning);
        // The icon is rendered at the widget's own pixel ratio, so it stays sharp on a scaled
        // screen.
        const qreal ratio = devicePixelRatioF();
        if (s.statusIsError)
            icon_->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("exclamationmark.triangle.fill"),
                                                               kBadgeIconPoints, ratio, VeskGlassTokens::warning()));
        else
            icon_->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("checkmark.circle.fill"), kBadgeIconPoints,
                                                               ratio, VeskGlassTokens::success()));
        full_ = QString::fromStdString(s.statusBadgeText);
        // With no text the label is hidden and the badge shrinks to its icon or spinner.
        text_->setVisible(!full_.isEmpty());
        // Refits to the last known width, since the text has changed; until the first placeBadge()
        // that width is unlimited.
        fit(maxWidth_);
    }
    // Keeps the badge inside `maxWidth` by cutting its text short at the end;
    // the whole text is then the tooltip.
    void fit(int maxWidth) {
        maxWidth_ = maxWidth;
        const QMargins margins = layout()->contentsMargins();
        // What is left for the text after both margins, the icon and one gap. For a maxWidth of
        // 322 that is 322 - 8 - 8 - 11 - 5 = 290.
        const int room = maxWidth - margins.left() - margins.right() - kBadgeIconPoints - layout()->spacing();
        // A very narrow preview would make the room negative, so it is held at 0.
        const QString shown = text_->fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, room));
        text_->setText(shown);
        setToolTip(shown == full_ ? QString() : full_);
        // No layout manages the badge, so it has to take its new size itself.
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A radius of half the height turns the rectangle into a pill at whatever height the text
        // gives it.
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(path, rgba(0, 0, 0, 0.76));
    }

private:
    VeskSpinner* spinner_;
    QLabel* icon_;
    QLabel* text_;
    QString full_;
    int maxWidth_ = QWIDGETSIZE_MAX;
};

// Presses here start a drag of the capture, never a move of the panel.
class QuickCaptureHUDView::Preview : public QWidget, public VeskCustomDragTrackingView {
public:
    explicit Preview(QuickCaptureHUDView& owner) : owner_(owner) {
        setFixedHeight(kPreviewHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Where the picture is drawn: scaled to fit the frame with its proportions kept, and centred
    // in it. In a preview 334 wide and 124 high the frame is 334×122 starting at y = 2; a
    // 1920×1080 capture becomes about 217×122 with its left edge near x = 59. Empty when there is
    // no picture.
    QRectF imageRect() const {
        const QImage& image = owner_.state_.thumbnail;
        if (image.isNull()) return {};
        const QRectF frame(0, height() - kImageMaxHeight, width(), kImageMaxHeight);
        QSizeF size = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath back;
        back.addRoundedRect(QRectF(rect()), kPreviewRadius, kPreviewRadius);
        p.fillPath(back, rgba(0, 0, 0, 0.28));
        const QRectF r = imageRect();
        // Without a picture only the dark backing is drawn.
        if (r.isEmpty()) return;
        QPainterPath clip;
        clip.addRoundedRect(r, kImageRadius, kImageRadius);
        // The clip rounds the picture's corners. It is lifted again before the outline is stroked,
        // or the outer half of that line would be cut away.
        p.save();
        p.setClipPath(clip);
        p.drawImage(r, owner_.state_.thumbnail);
        p.restore();
        p.strokePath(clip, QPen(rgba(1, 1, 1, 0.16), 1));
    }
    // The badge hangs at the bottom left and its text depends on the preview's width, so a new
    // size means placing it again. This also corrects a placement made before the layout gave the
    // preview its width.
    void resizeEvent(QResizeEvent*) override { owner_.placeBadge(); }
    // Opens the editor under the same condition that enables Edit, stored captures only, and needs
    // a picture as well. Qt sends the second press here and not to mousePressEvent, so holding and
    // moving after a double-click starts no drag.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && !owner_.state_.thumbnail.isNull() && owner_.state_.isStored &&
            owner_.onEdit)
            owner_.onEdit();
    }
    // Only remembers the point; the drag begins in mouseMoveEvent. QWidget's own handler is not
    // called, as it would ignore the press and let it travel on to the parent.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressed_ = event->position();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
        // The distance is the horizontal plus the vertical travel. With a threshold of 10, moving
        // 6 right and 5 down gives 11 and starts the drag, while 5 and 4 does not.
        if ((event->position() - *pressed_).manhattanLength() < QApplication::startDragDistance()) return;
        // Cleared before the drag runs, so one press starts at most one drag even if its release
        // never arrives here.
        pressed_.reset();
        QMimeData* data = owner_.makeDragData();
        if (!data) return;
        // Made on the heap because Qt deletes the drag itself once it is over; the drag in turn
        // owns the data.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(QPixmap::fromImage(owner_.state_.thumbnail.scaled(
            kThumbnailDragSide, kThumbnailDragSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // Blocks in a nested event loop until the drop or the cancel. Only a copy is offered, so a
        // target is never invited to move the capture's file.
        drag->exec(Qt::CopyAction);
    }
    void mouseReleaseEvent(QMouseEvent*) override { pressed_.reset(); }

private:
    QuickCaptureHUDView& owner_;
    std::optional<QPointF> pressed_;
};

// Every child that setState touches has to exist before the call at the end, so new widgets belong
// above it.
QuickCaptureHUDView::QuickCaptureHUDView(const QuickCaptureHUDState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    // The window's background stays clear, so the corners outside the rounded shape drawn in
    // paintEvent show what lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* dot = new QWidget;
    dot->setFixedSize(kAccentDot, kAccentDot);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(accent().name()));
    auto* title = new ElidedLabel;
    title->setFont(vesk::font(11.5, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.96);"));
    title->setObjectName(QStringLiteral("title"));
    // Preferred instead of expanding: the stretch after the dimensions takes the spare width, so
    // title and size stay together on the left.
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    title_ = title;
    dimensions_ = makeLabel({}, vesk::font(10.5), VeskGlassTokens::textMuted());

    stepper_ = new QWidget;
    stepper_->setObjectName(QStringLiteral("stepper"));
    stepper_->setStyleSheet(QStringLiteral("#stepper { background: rgba(255,255,255,20); border-radius: 8px; }"));
    auto* steps = new QHBoxLayout(stepper_);
    steps->setContentsMargins(6, 2, 6, 2);
    steps->setSpacing(3);
    auto* previous = headerButton(VeskSymbol("chevron.left"), VeskGlassTokens::textSecondary(), 10, {});
    auto* next = headerButton(VeskSymbol("chevron.right"), VeskGlassTokens::textSecondary(), 10, {});
    previous->setObjectName(QStringLiteral("previous"));
    next->setObjectName(QStringLiteral("next"));
    position_ = makeLabel({}, vesk::font(9.5, QFont::DemiBold), VeskGlassTokens::textSecondary());
    steps->addWidget(previous);
    steps->addWidget(position_);
    steps->addWidget(next);

    share_ = headerButton(VeskSymbol("square.and.arrow.up"), VeskGlassTokens::textSecondary(), kHeaderIcon, {});
    share_->setObjectName(QStringLiteral("share"));
    lock_ = headerButton(VeskSymbol("lock.open"), VeskGlassTokens::textSecondary(), kHeaderIcon, {});
    lock_->setObjectName(QStringLiteral("lock"));
    auto* close = headerButton(VeskSymbol("xmark.circle.fill"), VeskGlassTokens::textSecondary(), 14, {});
    close->setObjectName(QStringLiteral("close"));
    header->addWidget(dot);
    header->addWidget(title_);
    header->addWidget(dimensions_);
    header->addStretch(1);
    header->addWidget(stepper_);
    header->addWidget(share_);
    header->addWidget(lock_);
    header->addWidget(close);
    column->addLayout(header);

    preview_ = new Preview(*this);
    badge_ = new Badge;
    // Parented to the preview but put in no layout, so it floats over the picture.
    badge_->setParent(preview_);
    column->addWidget(preview_);

    const auto row = [&](std::initializer_list<QPushButton*> buttons) {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(5);
        for (auto* b : buttons) layout->addWidget(b);
        column->addLayout(layout);
    };
    edit_ = hudButton(VeskSymbol("pencil.and.outline"), {}, true, "edit");
    // This label and the one of OCR are the same in both languages, so setState leaves them alone.
    auto* copy = hudButton(VeskSymbol("doc.on.doc"), QStringLiteral("Ctrl+V"), false, "copy");
    auto* beautify = hudButton(VeskSymbol("sparkles"), {}, false, "beautify");
    redact_ = hudButton(VeskSymbol("eye.slash.fill"), {}, false, "redact");
    auto* ocr = hudButton(VeskSymbol("text.viewfinder"), QStringLiteral("OCR"), false, "ocr");
    pin_ = hudButton(VeskSymbol("pin.fill"), {}, false, "pin");
    save_ = hudButton(VeskSymbol("square.and.arrow.down"), {}, false, "save");
    trash_ = hudButton(VeskSymbol("trash"), {}, false, "trash");
    row({edit_, copy, beautify, redact_});
    row({ocr, pin_, save_, trash_});
    column->addStretch(1);

    // Takes a pointer to the callback member and looks it up at click time. The callbacks can
    // therefore be filled or replaced after construction.
    const auto wire = [this](QPushButton* button, std::function<void()> QuickCaptureHUDView::*callback) {
        connect(button, &QPushButton::clicked, this, [this, callback] {
            if (this->*callback) (this->*callback)();
        });
    };
    wire(edit_, &QuickCaptureHUDView::onEdit);
    wire(copy, &QuickCaptureHUDView::onCopyRaw);
    wire(beautify, &QuickCaptureHUDView::onCopyBeautified);
    wire(redact_, &QuickCaptureHUDView::onSmartRedact);
    wire(ocr, &QuickCaptureHUDView::onCopyOCR);
    wire(pin_, &QuickCaptureHUDView::onPin);
    wire(save_, &QuickCaptureHUDView::onSaveOrReveal);
    wire(trash_, &QuickCaptureHUDView::onDelete);
    wire(share_, &QuickCaptureHUDView::onShare);
    wire(previous, &QuickCaptureHUDView::onPrevSlide);
    wire(next, &QuickCaptureHUDView::onNextSlide);
    wire(lock_, &QuickCaptureHUDView::onToggleKeepOpen);
    wire(close, &QuickCaptureHUDView::onClose);
    resize(kSize);
    setState(state);
}

// Searches all descendants by name and returns null for an unknown one. setState uses the result
// for "beautify" unchecked, so that name has to match the one given in the constructor.
QPushButton* QuickCaptureHUDView::button(const char* objectName) const {
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

QWidget* QuickCaptureHUDView::preview() const { return preview_; }

// Fits first, then moves: the move needs the height that fitting settled. A badge 22 high in the
// 124 high preview lands at y = 124 - 22 - 6 = 96.
void QuickCaptureHUDView::placeBadge() {
    badge_->fit(preview_->width() - 2 * kBadgeInset);
    badge_->move(kBadgeInset, preview_->height() - badge_->height() - kBadgeInset);
}

void QuickCaptureHUDView::setState(const QuickCaptureHUDState& s) {
    // Comes first because the preview paints and drags from this copy, not from the argument.
    state_ = s;
    // The cast holds because the constructor stores an ElidedLabel here and nothing else replaces
    // it.
    static_cast<ElidedLabel*>(title_)->setFullText(QString::fromStdString(s.title));
    dimensions_->setText(QStringLiteral("• ") + QString::fromStdString(s.dimensionsText));
    // A single slide has nowhere to step to, so the stepper is hidden.
    stepper_->setVisible(s.stackCount >= 2);
    // The index counts from 0: index 0 of 3 slides reads "1/3".
    position_->setText(QStringLiteral("%1/%2").arg(s.stackIndex + 1).arg(s.stackCount));
    share_->setToolTip(say(s, "Share", "Paylaş"));
    if (s.keepOpen) {
        setButtonSymbol(*lock_, VeskSymbol("lock.fill"), accent(), kHeaderIcon);
        lock_->setToolTip(
            say(s, "Locked open — click to resume auto-hide", "Açık kilitli — otomatik kapanmayı açmak için tıklayın"));
    } else {
        setButtonSymbol(*lock_, VeskSymbol("lock.open"), VeskGlassTokens::textSecondary(), kHeaderIcon);
        lock_->setToolTip(say(s, "Keep panel open", "Paneli açık tut"));
    }
    setButtonText(*edit_, say(s, "Edit", "Düzenle"));
    setButtonText(*button("beautify"), say(s, "Beautify", "Güzelleştir"));
    setButtonText(*redact_, say(s, "Redact", "Sansür"));
    setButtonText(*pin_, say(s, "Pin", "Sabitle"));
    setButtonText(*trash_, say(s, "Trash", "Sil"));
    // A disabled Edit drops its white face, which reads as the button to press.
    if (edit_->isEnabled() != s.isStored) styleButton(*edit_, hudLook(s.isStored));
    // Has to follow the comparison above, which reads the old enabled state; set earlier, the two
    // would already agree and the face would never change.
    edit_->setEnabled(s.isStored);
    trash_->setEnabled(s.isStored);
    const QColor plain = VeskGlassTokens::textPrimary();
    // One button with two faces, both reporting through onSaveOrReveal. Each branch sets text,
    // tooltip and symbol, because the previous slide may have left the other face behind.
    if (s.downloadedFileURL) {
        setButtonText(*save_, say(s, "Folder", "Klasör"));
        save_->setToolTip(say(s, "Show in Folder", "Klasörde Göster"));
        setButtonSymbol(*save_, VeskSymbol("folder.fill"), plain, 11);
    } else {
        setButtonText(*save_, say(s, "Save", "Kaydet"));
        save_->setToolTip({});
        setButtonSymbol(*save_, VeskSymbol("square.and.arrow.down"), plain, 11);
    }
    badge_->set(s);
    // The new text may have changed the badge's height, and its place is counted from the bottom.
    placeBadge();
    // The picture is painted from state_ and not held by a child widget, so nothing else would
    // trigger its repaint.
    preview_->update();
}

// The caller owns the returned data. A file wins over the picture, and the PNG is encoded only
// here, when a drag really starts.
QMimeData* QuickCaptureHUDView::makeDragData() const {
    if (state_.dragFileURL) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(state_.dragFileURL->string()))});
        return data;
    }
    if (state_.thumbnail.isNull()) return nullptr;
    QByteArray png;
    // The buffer writes straight into `png`, so the bytes are complete once save() returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    state_.thumbnail.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    return data;
}

void QuickCaptureHUDView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset is half of the 1.2 wide pen, which keeps the whole border inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), kCornerRadius, kCornerRadius);
    p.fillPath(path, rgba(0.11, 0.05, 0.09, 0.95));
    p.strokePath(path, QPen(accent(0.45), 1.2));
}

// Moving on to a button or the preview is no leave in Qt, since those are children. The callback
// therefore reports the pointer for the panel as a whole.
void QuickCaptureHUDView::enterEvent(QEnterEvent*) {
    if (onHoverChanged) onHoverChanged(true);
}

void QuickCaptureHUDView::leaveEvent(QEvent*) {
    if (onHoverChanged) onHoverChanged(false);
}
