/*
 * Lays out one gallery card and funnels its input into trigger(), which hands an action to
 * onAction. Buttons and menu items call it directly; the thumbnail's mouse events arrive through
 * eventFilter(), which tells a click, meaning edit, from a drag, which goes to startDrag().
 * pressPosition_ and dragging_ carry that gesture from press to release. The background plate is
 * shared between cards of equal size through the pixmap cache.
 */
#include "Glimra/Studio/HistoryCardView.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QUrl>
#include <QVBoxLayout>

#include "Glimra/Studio/HistoryThumbnailView.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

using glimra::studio::HistoryCardAction;

namespace {

// Coloured through the palette: a style sheet per label is slow to build,
// and a page builds a few dozen of them.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    // WindowText is the palette role a QLabel draws its text with.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

HistoryCardView::HistoryCardView(CaptureHistoryEntry entry, std::optional<std::filesystem::path> file,
                                 VeskLanguage language, QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)), file_(std::move(file)), language_(language) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);

    // Without a usable file the thumbnail gets an empty path, while file_ itself stays empty so
    // that startDrag() can tell.
    thumbnail_ = new HistoryThumbnailView(file_.value_or(std::filesystem::path()), entry_.kind(), this);
    thumbnail_->setCursor(Qt::PointingHandCursor);
    thumbnail_->installEventFilter(this);
    // The badge is a child of the thumbnail and sits in no layout. eventFilter() finds it by its
    // object name and places it on each resize, so the name must be the same in both places.
    auto* badge = new QLabel(glimra::studio::historyKindBadge(entry_.kind()), thumbnail_);
    badge->setFont(vesk::font(VeskTextStyle::caption2, QFont::Bold));
    badge->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,0.65); border-radius: 8px;"
                                        "padding: 3px 7px;"));
    // No layout sizes the badge, and its width is needed to place it against the right edge.
    badge->adjustSize();
    badge->setObjectName(QStringLiteral("kindBadge"));
    column->addWidget(thumbnail_);

    auto* text = new QVBoxLayout();
    text->setSpacing(3);
    auto* title = plainLabel(QString::fromStdString(entry_.title()),
                             vesk::font(VeskTextStyle::callout, QFont::DemiBold), VeskGlassTokens::textPrimary(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setMinimumWidth(0);
    // Ignoring the width hint lets a long title be narrower than its text instead of widening the
    // card; the tooltip has it in full.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setToolTip(title->text());
    text->addWidget(title);
    QFont metaFont = vesk::font(VeskTextStyle::caption2);
    auto* meta = plainLabel(glimra::studio::historyMetaText(entry_), metaFont, VeskGlassTokens::textSecondary(), this);
    meta->setObjectName(QStringLiteral("meta"));
    text->addWidget(meta);
    column->addLayout(text);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(5);
    auto* copy = new VeskPrimaryButton(QStringLiteral("Ctrl+V"), this);
    copy->setObjectName(QStringLiteral("copy"));
    // No symbol: "Ctrl+V" is wider than the other platform's two-glyph label,
    // and with one the four buttons no longer fit a 240-wide card.
    copy->setToolTip(QString::fromStdString(
        vesk::veskText("Copy ready for Ctrl+V paste", "Ctrl+V yapıştırmaya hazır kopyala", language_)));
    copy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The buttons pass no position, so onAction receives a null QPoint from them; only menu items
    // send the pointer's place.
    connect(copy, &QAbstractButton::clicked, this, [this] { trigger(HistoryCardAction::copy); });
    actions->addWidget(copy, 1);
    auto* edit = new VeskGlassButton(QString::fromStdString(vesk::veskText("Edit", "Düzenle", language_)), false, this);
    edit->setObjectName(QStringLiteral("edit"));
    connect(edit, &QAbstractButton::clicked, this, [this] { trigger(HistoryCardAction::edit); });
    actions->addWidget(edit);
    auto* reveal = new VeskGlassSymbolButton(VeskSymbol("folder"), QString(), vesk::font(12.5), this);
    reveal->setObjectName(QStringLiteral("reveal"));
    reveal->setAccessibleName(QString::fromStdString(vesk::veskText("Show in Folder", "Klasörde Göster", language_)));
    reveal->setToolTip(reveal->accessibleName());
    connect(reveal, &QAbstractButton::clicked, this, [this] { trigger(HistoryCardAction::reveal); });
    actions->addWidget(reveal);
    auto* remove = new VeskGlassSymbolButton(VeskSymbol("trash"), QString(), vesk::font(12.5), this);
    remove->setObjectName(QStringLiteral("delete"));
    remove->setAccessibleName(QString::fromStdString(vesk::veskText("Delete", "Sil", language_)));
    remove->setToolTip(remove->accessibleName());
    connect(remove, &QAbstractButton::clicked, this, [this] { trigger(HistoryCardAction::remove); });
    actions->addWidget(remove);
    column->addLayout(actions);
}

void HistoryCardView::trigger(HistoryCardAction action, QPoint globalPosition) {
    if (onAction) onAction(action, globalPosition);
}

// Each call builds a new menu that deletes itself on closing. One that is never shown lives until
// the card, its parent, is destroyed.
QMenu* HistoryCardView::buildContextMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& item : glimra::studio::historyCardMenu(entry_.kind(), language_)) {
        if (item.separatorBefore) menu->addSeparator();
        QAction* action = menu->addAction(glimra::studio::menuSafeText(item.title));
        // The item list is gone once the loop ends, so the lambda captures a copy of the action.
        const HistoryCardAction which = item.action;
        connect(action, &QAction::triggered, this, [this, which] { trigger(which, QCursor::pos()); });
    }
    return menu;
}

// popup() returns at once, so the menu has to outlive this call; that is why it is on the heap and
// deletes itself.
void HistoryCardView::contextMenuEvent(QContextMenuEvent* event) { buildContextMenu()->popup(event->globalPos()); }

bool HistoryCardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == thumbnail_) {
        switch (event->type()) {
        case QEvent::Resize:
            if (auto* badge = thumbnail_->findChild<QLabel*>(QStringLiteral("kindBadge"))) {
                // Keeps the badge 8 pixels from the top and right: a 220-wide thumbnail with a
                // 40-wide badge puts it at x = 172. The event then goes on to the thumbnail as
                // usual.
                badge->move(thumbnail_->width() - badge->width() - 8, 8);
            }
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // A left press only records where the gesture began; whether it is a click or a
                // drag is settled by the later move or release. Other buttons pass through.
                pressPosition_ = mouse->position().toPoint();
                dragging_ = false;
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The distance is the sum of both axes: with a threshold of 10, moving 6 across and 4
            // down starts the drag.
            if (pressPosition_ && !dragging_ &&
                (mouse->position().toPoint() - *pressPosition_).manhattanLength() >=
                    QApplication::startDragDistance()) {
                // Set before startDrag(), because QDrag::exec() blocks until the drop and a move
                // handled meanwhile must not start a second drag.
                dragging_ = true;
                startDrag();
                // Forgetting the press means a release after the drag cannot count as a click, and
                // further moves do nothing until the next press.
                pressPosition_.reset();
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A click needs a left release inside the thumbnail after a recorded press with no
            // drag, so sliding off before letting go cancels it.
            const bool click = mouse->button() == Qt::LeftButton && pressPosition_ && !dragging_ &&
                               thumbnail_->rect().contains(mouse->position().toPoint());
            pressPosition_.reset();
            dragging_ = false;
            if (click) trigger(HistoryCardAction::edit);
            return true;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryCardView::startDrag() {
    if (!file_) return;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file_->string()));
    // A replacement takes over completely: no QDrag is created and nothing blocks.
    if (performDrag) {
        performDrag(url);
        return;
    }
    auto* mime = new QMimeData();
    mime->setUrls({url});
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    // The thumbnail may have no image yet; the drag then goes ahead without a picture. Otherwise
    // it is scaled to 120 wide with its proportions kept, so 1200 by 800 becomes 120 by 80.
    if (!thumbnail_->image().isNull()) {
        drag->setPixmap(QPixmap::fromImage(thumbnail_->image().scaledToWidth(120, Qt::SmoothTransformation)));
    }
    drag->exec(Qt::CopyAction);
}

void HistoryCardView::paintEvent(QPaintEvent*) {
    // Every card of a grid has the same plate: drawn once per size and scale
    // (kept in the pixmap cache, which goes with the application), then
    // blitted by each card in every frame.
    const qreal ratio = devicePixelRatioF();
    // Device pixels, not points: a 240 by 200 card at scale 1.5 needs a 360 by 300 plate.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty()) return;
    // The scale is part of the key because 360 by 300 pixels can also be a 180 by 150 card at
    // scale 2, whose plate looks different. Anything else the plate comes to depend on must join
    // the key.
    const QString key =
        QStringLiteral("HistoryCardView:plate:%1x%2@%3").arg(pixels.width()).arg(pixels.height()).arg(ratio);
    QPixmap plate;
    if (!QPixmapCache::find(key, &plate)) {
        plate = QPixmap(pixels);
        // With the ratio set before painting, the painter works in points and rect() fits the
        // whole pixmap.
        plate.setDevicePixelRatio(ratio);
        plate.fill(Qt::transparent);
        QPainter offscreen(&plate);
        offscreen.setRenderHint(QPainter::Antialiasing);
        vesk::paintGlassPlate(offscreen, QRectF(rect()), 12, VeskGlassTokens::surface2(),
                              VeskGlassTokens::borderSubtle());
        // Painting must finish before the pixmap is shared with the cache.
        offscreen.end();
        // The local copy is drawn below, so this frame is right even if the cache does not keep
        // the plate.
        QPixmapCache::insert(key, plate);
    }
    QPainter(this).drawPixmap(0, 0, plate);
}
