/*
 * Shows the stitch queue as a column of rows, or a dashed drop zone while it is empty, and reports
 * what the user does through callbacks without changing the queue itself. The owner answers with a
 * new State; setState() rebuilds the rows only when the frames differ and otherwise updates just
 * the drop zone. Drag enter, move and drop share one file filter, so what is accepted while
 * hovering is also what a drop delivers.
 */
#include "Glimra/Stitch/StitchFrameList.hpp"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorCardParts.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/EditorValueTexts.hpp"
#include "Glimra/Editor/ElidedLabel.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr int kListSpacing = 8;
constexpr int kRowSpacing = 10;
constexpr int kRowPadding = 8;
constexpr qreal kRowRadius = 10;
constexpr int kPositionWidth = 24;
constexpr QSize kThumbnailSize(58, 38);
constexpr qreal kThumbnailRadius = 6;
constexpr int kDropZonePadding = 32;
constexpr qreal kDropZoneRadius = 10;
constexpr qreal kDropZoneLineWidth = 1.5;
constexpr qreal kDisabledArrowOpacity = 0.35;

QColor accent() { return VeskProductPalette(VeskProductPalette::deepCrimson).accentColor(); }

// A rounded plate in surface 2 behind a row.
class RowPlate : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
        painter.fillPath(path, VeskGlassTokens::surface2());
    }
};

// The dashed rounded border of the empty list; the accent while a drag hovers.
class DropZone : public QWidget {
public:
    // Ignores an unchanged value, so repeated state updates cause no repaint.
    void setTargeted(bool targeted) {
        if (targeted_ == targeted) return;
        targeted_ = targeted;
        update();
    }
    bool targeted() const { return targeted_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(targeted_ ? accent() : VeskGlassTokens::borderSubtle(), kDropZoneLineWidth);
        // Qt measures dash patterns in pen widths, so the 6 on, 4 off pattern is divided by the
        // width: at 1.5 that is 4 and about 2.67 units.
        pen.setDashPattern({6 / kDropZoneLineWidth, 4 / kDropZoneLineWidth});
        painter.setPen(pen);
        // A pen is centred on its path, so half of its 1.5 width would fall outside the widget and
        // be cut off. Moving the path in by 0.75 keeps the whole line visible.
        const qreal inset = kDropZoneLineWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kDropZoneRadius,
                                kDropZoneRadius);
    }

private:
    bool targeted_ = false;
};

// The thumbnail filling its box, cropped to it, with rounded corners.
class Thumbnail : public QWidget {
public:
    explicit Thumbnail(const QImage& image) : image_(image) { setFixedSize(kThumbnailSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kThumbnailRadius, kThumbnailRadius);
        // The clip does the cropping as well as the rounding, because the picture drawn below can
        // be larger than the box.
        painter.setClipPath(clip);
        if (image_.isNull()) return;
        // Scales the picture until it covers the box and centres the overflow. A 1000 x 2000 frame
        // in the 58 x 38 box becomes 58 x 116 and is drawn from y = (38 - 116) / 2 = -39, so its
        // middle part shows.
        const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
};

} // namespace

namespace glimra::stitch {

// An empty result stands both for a drag without URLs and for one with no local files; the drag
// handlers refuse either. File types aren't checked here.
std::vector<std::filesystem::path> droppedFrameFiles(const QMimeData& mime) {
    std::vector<std::filesystem::path> files;
    if (!mime.hasUrls()) return files;
    for (const QUrl& url : mime.urls()) {
        // A web link is skipped on its own, and local files in the same drop are still taken.
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) files.emplace_back(path.toStdString());
    }
    return files;
}

} // namespace glimra::stitch

StitchFrameList::StitchFrameList(State state, Actions actions, QWidget* parent)
    : QScrollArea(parent), state_(std::move(state)), actions_(std::move(actions)) {
    setAcceptDrops(true);
    // The viewport covers the scroll area and is what a drag meets first; QAbstractScrollArea
    // passes its drag events on to the handlers below.
    viewport()->setAcceptDrops(true);
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long labels are elided to fit. With the
    // horizontal bar switched off, anything wider would be out of reach.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector reaches the scroll area, its viewport and the content widget; each of them
    // could otherwise paint its own background over the card.
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget;
    layout_ = new QVBoxLayout(content);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kListSpacing);

    dropZone_ = new DropZone;
    auto* zone = new QVBoxLayout(dropZone_);
    zone->setContentsMargins(0, kDropZonePadding, 0, kDropZonePadding);
    zone->setSpacing(kListSpacing);
    auto* symbol = new QLabel;
    symbol->setPixmap(VeskIconRegistry::shared().pixmap(
        VeskSymbol("arrow.down.doc"), vesk::pixelSize(VeskTextStyle::title2), 2.0, VeskGlassTokens::textMuted()));
    symbol->setFixedSize(vesk::pixelSize(VeskTextStyle::title2), vesk::pixelSize(VeskTextStyle::title2));
    symbol->setScaledContents(true);
    zone->addWidget(symbol, 0, Qt::AlignHCenter);
    dropText_ = new QLabel;
    dropText_->setTextFormat(Qt::PlainText);
    dropText_->setFont(vesk::font(VeskTextStyle::caption));
    dropText_->setStyleSheet(QStringLiteral("color: %1;").arg(glimra::editor::css(VeskGlassTokens::textMuted())));
    zone->addWidget(dropText_, 0, Qt::AlignHCenter);
    layout_->addWidget(dropZone_);
    // This stretch has to stay the last item: it pushes the rows to the top, and rebuild() inserts
    // in front of it.
    layout_->addStretch(1);
    setWidget(content);
    rebuild();
}

// Rows hold no translated text, so a change of language or of the drag highlight leaves them alone
// and updates the drop zone in place. Buttons are therefore not replaced under the pointer while a
// drag hovers.
void StitchFrameList::setState(const State& state) {
    if (state == state_) return;
    // Has to be worked out before state_ is overwritten, or the two lists would always compare
    // equal.
    const bool rowsChanged = state.frames != state_.frames;
    state_ = state;
    if (rowsChanged) {
        rebuild();
    } else {
        // The header knows the drop zone just as a QWidget, because its class is local to this
        // file; the constructor puts a DropZone there, so the cast holds.
        static_cast<DropZone*>(dropZone_)->setTargeted(state_.isDropTargeted);
        dropText_->setText(
            glimra::editor::text("Drop PNG/JPEG frames here", "PNG/JPEG kareleri buraya bırakın", state_.language));
    }
}

// Replaces all rows with new ones made from state_. Pointers taken from rows() earlier must not be
// used after this, as their widgets are about to be deleted.
void StitchFrameList::rebuild() {
    using Style = EditorButton::Style;
    // A rebuild can run inside a click on one of these rows' own buttons, when the callback leads
    // straight back to setState(). Deleting the button there would destroy it while it is still
    // emitting, so deletion waits for the event loop, and hiding takes the row off the screen at
    // once.
    for (QWidget* row : rowWidgets_) {
        row->hide();
        row->deleteLater();
    }
    rowWidgets_.clear();
    rows_.clear();
    static_cast<DropZone*>(dropZone_)->setTargeted(state_.isDropTargeted);
    dropText_->setText(
        glimra::editor::text("Drop PNG/JPEG frames here", "PNG/JPEG kareleri buraya bırakın", state_.language));
    dropZone_->setVisible(state_.frames.empty());

    const int count = static_cast<int>(state_.frames.size());
    for (int index = 0; index < count; ++index) {
        const Frame& frame = state_.frames[static_cast<std::size_t>(index)];
        auto* plate = new RowPlate;
        auto* row = new QHBoxLayout(plate);
        row->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
        row->setSpacing(kRowSpacing);
        Row made;
        made.position = new QLabel(QStringLiteral("#") + QString::number(index + 1));
        made.position->setTextFormat(Qt::PlainText);
        QFont bold = vesk::font(VeskTextStyle::caption, QFont::Bold);
        made.position->setFont(bold);
        made.position->setStyleSheet(QStringLiteral("color: %1;").arg(glimra::editor::css(accent())));
        made.position->setFixedWidth(kPositionWidth);
        row->addWidget(made.position);
        row->addWidget(new Thumbnail(frame.thumbnail));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new ElidedLabel(Qt::ElideRight);
        label->setFont(vesk::font(VeskTextStyle::caption, QFont::Medium));
        label->setColour(VeskGlassTokens::textPrimary());
        label->setText(frame.label);
        made.label = label;
        texts->addWidget(label);
        auto* size = new QLabel(glimra::stitch::frameSizeText(frame.pixelSize));
        size->setTextFormat(Qt::PlainText);
        QFont small = vesk::font(VeskTextStyle::caption2);
        size->setFont(small);
        size->setStyleSheet(QStringLiteral("color: %1;").arg(glimra::editor::css(VeskGlassTokens::textMuted())));
        texts->addWidget(size);
        row->addLayout(texts, 1);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        // The handlers keep the id by value. An index would point at another frame once the queue
        // is reordered, and `frame` refers into state_, which the next setState() replaces.
        const QUuid id = frame.id;
        // Capturing by reference is fine for the helper, which is used only within this loop pass.
        // The click handler inside it lives on and so copies what it needs.
        const auto arrow = [&](const char* symbol, bool enabled, int delta) {
            auto* button = new EditorButton(Style::plain, VeskSymbol(symbol), {});
            button->setSymbolPoints(10);
            button->setEnabled(enabled);
            QColor tint = enabled ? VeskGlassTokens::textSecondary() : VeskGlassTokens::textMuted();
            if (!enabled) tint.setAlphaF(tint.alphaF() * kDisabledArrowOpacity);
            button->setSymbolColour(tint);
            connect(button, &QAbstractButton::clicked, this, [this, id, delta] {
                // Calling an empty std::function throws, so a callback that was not set is
                // skipped.
                if (actions_.move) actions_.move(id, delta);
            });
            buttons->addWidget(button);
            return button;
        };
        // The first row can't move up nor the last one down. With 3 frames, index 0 has only the
        // down arrow enabled and index 2 only the up arrow; a single frame has both disabled. A
        // delta of -1 means one place towards the top.
        made.up = arrow("chevron.up", index > 0, -1);
        made.down = arrow("chevron.down", index + 1 < count, +1);
        made.remove = new EditorButton(Style::plain, VeskSymbol("xmark.circle.fill"), {});
        made.remove->setSymbolColour(VeskGlassTokens::textSecondary());
        connect(made.remove, &QAbstractButton::clicked, this, [this, id] {
            if (actions_.remove) actions_.remove(id);
        });
        buttons->addWidget(made.remove);
        row->addLayout(buttons);
        // The last index belongs to the stretch, so each row lands just before it and the order of
        // the frames is kept. Starting from drop zone and stretch, the first row goes to index 1
        // and the second to index 2.
        layout_->insertWidget(layout_->count() - 1, plate);
        rowWidgets_.push_back(plate);
        rows_.push_back(made);
    }
}

// Accepting the enter event is what makes Qt go on sending the move and drop events. The highlight
// is not set here: the callback tells the owner, and it comes back through setState().
void StitchFrameList::dragEnterEvent(QDragEnterEvent* event) {
    if (glimra::stitch::droppedFrameFiles(*event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (actions_.setDropTargeted) actions_.setDropTargeted(true);
}

// Decides as dragEnterEvent() does, but doesn't repeat the callback, since moves arrive in a
// steady stream.
void StitchFrameList::dragMoveEvent(QDragMoveEvent* event) {
    if (glimra::stitch::droppedFrameFiles(*event->mimeData()).empty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void StitchFrameList::dragLeaveEvent(QDragLeaveEvent* event) {
    if (actions_.setDropTargeted) actions_.setDropTargeted(false);
    event->accept();
}

void StitchFrameList::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the highlight is cleared here too, and before the
    // early return so that a refused drop clears it as well.
    if (actions_.setDropTargeted) actions_.setDropTargeted(false);
    const auto files = glimra::stitch::droppedFrameFiles(*event->mimeData());
    if (files.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // `files` holds its own copies of the paths, so the loop isn't disturbed when a callback makes
    // the list rebuild itself.
    for (const auto& file : files)
        if (actions_.addFile) actions_.addFile(file);
}
