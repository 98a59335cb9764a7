/*
 * Paints the capture dock and turns presses on it into callbacks or option changes. layoutItems()
 * works the row out afresh from the shared state, and painting, hit testing and tooltips each ask
 * it, so what is drawn and what reacts agree. A press on a control goes through activate(); a
 * press on the bar between them starts a drag that ends in onMoved. The options menu is built anew
 * for each opening, and its actions either call back or write the state and pass through
 * optionChanged(). Everything is placed from barRect(), which depends on whether the shadow is
 * shown.
 */
#include "Glimra/Overlays/MacCaptureDockBarView.hpp"

#include <cmath>
#include <utility>

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolTip>

#include "Glimra/Overlays/CaptureBarModel.hpp"
#include "Glimra/Overlays/OverlayStyle.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"
#include "VeskKitUI/Panels/VeskWindowShape.hpp"

namespace {

using namespace glimra::overlays;
using Item = MacCaptureDockBarView::Item;

constexpr qreal kInset = 10, kSpacing = 6, kDividerHeight = 30;
// Travel before a press on the background starts moving the dock.
constexpr qreal kDragThreshold = 4;
constexpr QSizeF kClose{28, 28}, kTool{54, 46}, kToggle{46, 42}, kSquare{46, 46};
// The margin of the frame around the two output toggles, and the gap between them in place of
// kSpacing. The frame comes to 2 * 46 + 3 + 2 * 2 = 99 wide and 42 + 2 * 2 = 46 high, level with
// the tools and the square buttons.
constexpr qreal kGroupInset = 2, kGroupGap = 3;
constexpr qreal kBarRadius = 18;
// The bar's shadow: black at this opacity, blurred over the radius, moved down.
constexpr qreal kShadowOpacity = 0.55;
// The radius and the offset also set the window's clear margins in shadowMargins(). The offset has
// to stay within the radius, or the top margin would turn negative.
constexpr int kShadowRadius = 22;
constexpr int kShadowOffsetY = 10;
constexpr int kShadowLayers = 11;
constexpr qreal kPrimaryHeight = 42, kPrimaryPad = 13, kDot = 8;
const QColor kSaveBlue = QColor::fromRgbF(0.36f, 0.77f, 1.0f);
const QString kCheck = QStringLiteral("✓ ");

QString q(const std::string& s) { return QString::fromStdString(s); }

QFont primaryFont() { return vesk::font(12.5, QFont::Bold); }

// Adds up the same pieces that paintEvent() draws: padding on both sides, the title in
// primaryFont() and, for a video mode, the dot with a 6 point gap. A 60 point title gives 60 + 26
// = 86, or 100 with the dot. A piece changed in one place alone leaves the title without its room.
qreal primaryWidth(const CaptureDockBarState& s) {
    const QFontMetricsF m(primaryFont());
    const qreal dot = glimra::isVideoMode(s.selectedTool) ? kDot + 6 : 0;
    return m.horizontalAdvance(q(primaryButtonTitle(s.selectedTool, s.outputAction, s.language))) + dot +
           2 * kPrimaryPad;
}

QColor withAlpha(QColor c, qreal a) {
    c.setAlphaF(float(a));
    return c;
}

void roundedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border = Qt::transparent,
                qreal width = 1) {
    p.setBrush(fill);
    p.setPen(border.alpha() ? QPen(border, width) : Qt::NoPen);
    // A pen is centred on its path, so half of it would fall outside `r`. The inset keeps the
    // border's outer edge on `r`: the bar's 1.2 border moves the path in by 0.6.
    const qreal half = border.alpha() ? width / 2 : 0;
    p.drawRoundedRect(r.adjusted(half, half, -half, -half), radius, radius);
}

// A symbol above a one-line label, centred in `r`; symbols this kit lacks are left out.
void symbolAndLabel(QPainter& p, const QRectF& r, const char* symbol, qreal symbolPoints, const QColor& symbolColor,
                    const QString& label, const QFont& font, const QColor& labelColor) {
    const QFontMetricsF m(font);
    // Measured with the font before any fitting, so a label that is set smaller below does not
    // shift its symbol.
    const qreal total = symbolPoints + 2 + m.height();
    const qreal top = r.center().y() - total / 2;
    const QPixmap icon = VeskIconRegistry::shared().pixmap(QString::fromLatin1(symbol), qRound(symbolPoints),
                                                           p.device()->devicePixelRatioF(), symbolColor);
    if (!icon.isNull()) p.drawPixmap(QPointF(r.center().x() - symbolPoints / 2, top), icon);
    // One line: a title too wide for the button is set smaller, not cut.
    QFont fitted = font;
    // Goes down a pixel at a time until the label leaves 4 points free or the size reaches 7, so
    // in a 54 point tool it has to fit 50. This needs a font sized in pixels: Qt reports
    // pixelSize() as -1 for one sized in points, and the loop would not start.
    for (int px = fitted.pixelSize(); px > 7 && QFontMetricsF(fitted).horizontalAdvance(label) > r.width() - 4; --px)
        fitted.setPixelSize(px - 1);
    p.setFont(fitted);
    p.setPen(labelColor);
    p.drawText(QRectF(r.left(), top + symbolPoints + 2, r.width(), m.height()), Qt::AlignCenter, label);
}

} // namespace

MacCaptureDockBarView::MacCaptureDockBarView(CaptureDockBarState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Moves arrive with no button held as well, and mouseMoveEvent() uses such a move to forget a
    // press whose release did not reach the dock.
    setMouseTracking(true);
    resize(kCaptureDockSize.toSize().grownBy(shadowMargins()));
    refresh();
}

QMargins MacCaptureDockBarView::shadowMargins() const {
    if (!shadowShown_) return {};
    // The shadow spreads 22 points and sits 10 lower than the bar, so it needs 22 at each side, 12
    // above and 32 below.
    return QMargins(kShadowRadius, kShadowRadius - kShadowOffsetY, kShadowRadius, kShadowRadius + kShadowOffsetY);
}

QRectF MacCaptureDockBarView::barRect() const { return QRectF(rect().marginsRemoved(shadowMargins())); }

void MacCaptureDockBarView::setShadowShown(bool shown) {
    if (shown == shadowShown_) return;
    // The bar's corner is taken with the old margins, before the flag changes what shadowMargins()
    // returns, and the window is then moved by the new ones, so the bar keeps its place on screen.
    // A window at (100, 100) with the shadow has its bar at (122, 112), and that is where the
    // window goes without it. The mask below relies on the resize being done, since barRect() is
    // derived from the window's size.
    const QPoint barOrigin = pos() + QPoint(shadowMargins().left(), shadowMargins().top());
    shadowShown_ = shown;
    resize(kCaptureDockSize.toSize().grownBy(shadowMargins()));
    move(barOrigin - QPoint(shadowMargins().left(), shadowMargins().top()));
    if (shown) {
        clearMask();
    } else {
        // Nothing blends the clear corners: the window takes the bar's shape.
        setMask(vesk::roundedWindowShape(barRect(), kBarRadius));
    }
    update();
}

MacCaptureDockBarView::~MacCaptureDockBarView() = default;

void MacCaptureDockBarView::refresh() {
    // The dock is announced by what its primary button would do now, so the name has to follow the
    // tool, the output action and the language.
    setAccessibleName(q(primaryButtonTitle(state_.selectedTool, state_.outputAction, state_.language)));
    update();
}

// The primary button's width follows its title, so changing the tool, the output action or the
// language shifts the whole centred row. A result kept across a state change would no longer match
// what is painted. The rectangles start empty here and are filled in by the second loop.
std::vector<MacCaptureDockBarView::Placed> MacCaptureDockBarView::layoutItems() const {
    std::vector<std::pair<Placed, QSizeF>> row;
    row.push_back({{Item::close, {}, {}}, kClose});
    for (const QuickCaptureTool tool : platform::allCases<QuickCaptureTool>())
        row.push_back({{Item::tool, {}, tool}, kTool});
    row.push_back({{Item::copyToggle, {}, {}}, kToggle});
    row.push_back({{Item::saveToggle, {}, {}}, kToggle});
    row.push_back({{Item::options, {}, {}}, kSquare});
    row.push_back({{Item::studio, {}, {}}, kSquare});
    row.push_back({{Item::primary, {}, {}}, {primaryWidth(state_), kPrimaryHeight}});
    // Two dividers (1 point and their spacing) and the output group's frame.
    qreal width = 2 * (1 + kSpacing) + 2 * kGroupInset + kGroupGap - kSpacing;
    for (const auto& [placed, size] : row) width += size.width() + kSpacing;
    // The loop also added a gap after the last item.
    width -= kSpacing;
    const QRectF bar = barRect();
    // A row too wide for the bar starts at the inset and runs over on the right instead of being
    // pushed past the left edge.
    qreal x = bar.left() + std::max(kInset, (bar.width() - width) / 2);
    const qreal mid = bar.center().y();
    std::vector<Placed> out;
    for (auto& [placed, size] : row) {
        // Room for the divider that paintEvent() draws 6 points past the close button: 1 for the
        // line and 6 after it. The second divider is drawn after colorPicker but its room is
        // opened before the copy toggle, so lines and gaps match while captureArea is the first
        // tool and colorPicker the last.
        if (placed.item == Item::tool && placed.tool == QuickCaptureTool::captureArea) x += 1 + kSpacing;
        if (placed.item == Item::copyToggle) x += 1 + kSpacing + kGroupInset;
        placed.rect = QRectF(x, mid - size.height() / 2, size.width(), size.height());
        x += size.width() + (placed.item == Item::copyToggle ? kGroupGap : kSpacing);
        if (placed.item == Item::saveToggle) x += kGroupInset;
        out.push_back(placed);
    }
    return out;
}

void MacCaptureDockBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeskLanguage lang = state_.language;
    const QRectF bar = barRect();
    if (shadowShown_) {
        // Widening, fainter plates summing to the shadow's opacity under the bar.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(kShadowOpacity / kShadowLayers)));
        // Each plate reaches 2 points further out than the one before, from 2 up to 22, at an
        // opacity of 0.55 / 11 = 0.05. The widest one ends at the window's edge, which is what
        // shadowMargins() leaves room for.
        for (int layer = 1; layer <= kShadowLayers; ++layer) {
            const qreal spread = qreal(kShadowRadius) * layer / kShadowLayers;
            p.drawRoundedRect(bar.translated(0, kShadowOffsetY).adjusted(-spread, -spread, spread, spread),
                              kBarRadius + spread, kBarRadius + spread);
        }
    }
    roundedBox(p, bar, kBarRadius, rgba(0.09, 0.04, 0.08, 0.94), accent(0.45), 1.2);
    const auto items = layoutItems();
    const auto divider = [&](qreal x) {
        p.fillRect(QRectF(x, bar.center().y() - kDividerHeight / 2, 1, kDividerHeight),
                   QColor::fromRgbF(1, 1, 1, 0.16f));
    };
    for (const auto& it : items) {
        const QRectF r = it.rect;
        switch (it.item) {
        case Item::close: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
            p.drawEllipse(r);
            const QPixmap x = VeskIconRegistry::shared().pixmap(VeskSymbol("xmark"), 12, devicePixelRatioF(),
                                                                VeskGlassTokens::textSecondary());
            p.drawPixmap(r.center() - QPointF(6, 6), x);
            divider(r.right() + kSpacing);
            break;
        }
        case Item::tool: {
            const QuickCaptureTool tool = *it.tool;
            const bool selected = tool == state_.selectedTool;
            if (selected)
                roundedBox(p, r, 10,
                           glimra::isVideoMode(tool) ? withAlpha(VeskGlassTokens::danger(), 0.75) : accent(0.72),
                           QColor::fromRgbF(1, 1, 1, 0.55f));
            else
                roundedBox(p, r, 10, QColor::fromRgbF(1, 1, 1, 0.04f));
            const QColor ink = selected ? QColor(Qt::white) : VeskGlassTokens::textSecondary();
            // The temporary string lives until the end of this statement, which keeps the pointer
            // valid for the call.
            symbolAndLabel(p, r, std::string(glimra::symbolName(tool)).c_str(), 14, ink,
                           q(glimra::shortTitle(tool, lang)), vesk::font(9.5, selected ? QFont::Bold : QFont::Medium),
                           ink);
            if (tool == QuickCaptureTool::colorPicker) divider(r.right() + kSpacing);
            break;
        }
        case Item::copyToggle:
        case Item::saveToggle: {
            const bool copy = it.item == Item::copyToggle;
            // The copy toggle comes first in the row, so it draws the frame for both; drawn with
            // the save toggle, the frame would cover the copy toggle.
            if (copy)
                roundedBox(p,
                           QRectF(r.left() - kGroupInset, r.top() - kGroupInset,
                                  2 * r.width() + kGroupGap + 2 * kGroupInset, r.height() + 2 * kGroupInset),
                           10, QColor::fromRgbF(1, 1, 1, 0.05f), QColor::fromRgbF(1, 1, 1, 0.12f));
            // Each toggle asks the output action its own question, so an action that copies and
            // saves lights both.
            const bool active = copy ? glimra::copiesToClipboard(state_.outputAction)
                                     : glimra::savesToDownloadFolder(state_.outputAction);
            const QColor tint = copy ? VeskGlassTokens::success() : kSaveBlue;
            if (active) roundedBox(p, r, 8, withAlpha(tint, 0.24), withAlpha(tint, copy ? 0.7 : 0.72));
            const char* symbol = copy ? (active ? "checkmark.circle.fill" : "doc.on.clipboard")
                                      : (active ? "arrow.down.circle.fill" : "arrow.down.to.line");
            symbolAndLabel(p, r, symbol, 13, active ? tint : VeskGlassTokens::textMuted(),
                           copy ? QStringLiteral("Ctrl+V") : q(vesk::veskText("Save", "İndir", lang)),
                           vesk::font(9.5, QFont::Bold), active ? QColor(Qt::white) : VeskGlassTokens::textMuted());
            break;
        }
        case Item::options: {
            roundedBox(p, r, 10, QColor::fromRgbF(1, 1, 1, 0.08f));
            const bool timed = state_.timerSeconds > 0;
            symbolAndLabel(p, r, timed ? "timer" : "slider.horizontal.3", 13.5,
                           timed ? VeskGlassTokens::warning() : VeskGlassTokens::textPrimary(),
                           q(optionsButtonLabel(state_.timerSeconds, lang)), vesk::font(9.5, QFont::Medium),
                           VeskGlassTokens::textPrimary());
            break;
        }
        case Item::studio:
            roundedBox(p, r, 10, QColor::fromRgbF(1, 1, 1, 0.08f));
            symbolAndLabel(p, r, "wand.and.stars", 13.5, VeskGlassTokens::textPrimary(),
                           q(vesk::veskText("Studio", "Stüdyo", lang)), vesk::font(9.5, QFont::Medium),
                           VeskGlassTokens::textPrimary());
            break;
        case Item::primary: {
            const bool record = glimra::isVideoMode(state_.selectedTool);
            roundedBox(p, r, 11, record ? VeskGlassTokens::danger() : QColor::fromRgbF(1, 1, 1, 0.96f));
            const QColor ink = record ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.92f);
            // The title takes what is left between the paddings once the dot is drawn, using the
            // same 8 + 6 points that primaryWidth() reserved.
            qreal x = r.left() + kPrimaryPad;
            if (record) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(x, r.center().y() - kDot / 2, kDot, kDot));
                x += kDot + 6;
            }
            p.setFont(primaryFont());
            p.setPen(ink);
            p.drawText(QRectF(x, r.top(), r.right() - kPrimaryPad - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       q(primaryButtonTitle(state_.selectedTool, state_.outputAction, lang)));
            break;
        }
        }
    }
}

void MacCaptureDockBarView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (const auto& it : layoutItems())
        if (it.rect.contains(event->position())) {
            // Controls act on the press, not on the release. The loop ends right after, because
            // the callback may have changed the state this row was laid out from, or ended the
            // bar.
            activate(it, event->modifiers() & Qt::ShiftModifier);
            return;
        }
    if (!barRect().contains(event->position())) return; // the shadow
    // Global, because the window moves with the pointer and a local position would shift along
    // with it.
    dragPress_ = event->globalPosition();
    dragOrigin_ = pos();
    dragging_ = false;
}

void MacCaptureDockBarView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragPress_ || !(event->buttons() & Qt::LeftButton)) {
        dragPress_.reset();
        return;
    }
    const QPointF travel = event->globalPosition() - *dragPress_;
    // The threshold counts until the drag has begun: a travel of (3, 2) is about 3.6 and does
    // nothing, (3, 3) is about 4.2 and starts it. From then on the dock follows the pointer even
    // back to where it was pressed.
    if (!dragging_ && std::hypot(travel.x(), travel.y()) < kDragThreshold) return;
    dragging_ = true;
    move(dragOrigin_ + travel.toPoint());
}

void MacCaptureDockBarView::mouseReleaseEvent(QMouseEvent*) {
    const bool moved = std::exchange(dragging_, false);
    dragPress_.reset();
    // A press on the background that stayed under the threshold moved nothing and is not reported.
    if (moved && onMoved) onMoved(pos());
}

QMenu* MacCaptureDockBarView::openMenu() const { return menu_; }

void MacCaptureDockBarView::hideEvent(QHideEvent* event) {
    // Closing the menu emits aboutToHide, so the handler set in activate() clears menu_ and
    // reports onMenuShown(false) from in here. Whoever hides the dock has to be ready for that
    // call.
    if (menu_) menu_->close();
    QWidget::hideEvent(event);
}

void MacCaptureDockBarView::activate(const Placed& it, bool shift) {
    switch (it.item) {
    case Item::close:
        if (onClose) onClose();
        break;
    case Item::tool:
        if (onSelectTool && it.tool) onSelectTool(*it.tool);
        break;
    case Item::copyToggle:
    case Item::saveToggle:
        if (onSelectOutputAction)
            onSelectOutputAction(outputActionAfterClick(it.item == Item::copyToggle ? CaptureOutputToggle::copy
                                                                                    : CaptureOutputToggle::save,
                                                        shift, state_.outputAction));
        break;
    case Item::options: {
        // One menu at a time: a second click on the button while it is open does nothing.
        if (menu_) break;
        // A popup, not exec(): the bar may finish (and this dock go) while it is open.
        QMenu* menu = buildOptionsMenu(this);
        menu_ = menu;
        // The menu is still handling its own hide here and may have a chosen action left to
        // trigger, so it is deleted later. menu_ is cleared first, which lets onMenuShown's
        // receiver find no open menu.
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            menu_ = nullptr;
            menu->deleteLater();
            if (onMenuShown) onMenuShown(false);
        });
        // Reported before the popup, so that the canvas's input grab is gone by the time the menu
        // wants the mouse and keyboard.
        if (onMenuShown) onMenuShown(true);
        menu->popup(mapToGlobal(it.rect.bottomLeft().toPoint()));
        break;
    }
    case Item::studio:
        if (onOpenStudio) onOpenStudio();
        break;
    case Item::primary:
        if (onExecute) onExecute();
        break;
    }
}

void MacCaptureDockBarView::optionChanged() {
    refresh();
    if (onOptionsUpdated) onOptionsUpdated();
}

// Titles and ticks are fixed when the menu is built, so a menu kept for a second opening would
// show old values. The actions read the state when they are triggered. With `this` as their
// context they are disconnected if the dock goes first.
QMenu* MacCaptureDockBarView::buildOptionsMenu(QWidget* parent) {
    const VeskLanguage lang = state_.language;
    const auto ticked = [](bool on, const std::string& title) { return (on ? kCheck : QString()) + q(title); };
    auto* menu = new QMenu(parent);

    auto* aspect =
        menu->addMenu(q(vesk::veskText("Aspect Ratio: " + aspectPresetTitle(state_.aspectPreset, lang),
                                       "Çerçeve Oranı: " + aspectPresetTitle(state_.aspectPreset, lang), lang)));
    // The choice is reported and not written here, because the controller has to set the canvas's
    // aspect as well as the state.
    for (const CaptureAspectPreset preset : platform::allCases<CaptureAspectPreset>())
        aspect->addAction(ticked(preset == state_.aspectPreset, aspectPresetTitle(preset, lang)), this, [this, preset] {
            if (onSelectAspectPreset) onSelectAspectPreset(preset);
        });

    auto* timer = menu->addMenu(q(timerMenuTitle(state_.timerSeconds, lang)));
    for (const std::int64_t seconds : {0, 3, 5, 10})
        timer->addAction(ticked(seconds == state_.timerSeconds, timerItemTitle(seconds, lang)), this, [this, seconds] {
            state_.timerSeconds = seconds;
            optionChanged();
        });
    menu->addSeparator();

    // The member pointer lets one helper serve each on/off option. The action keeps its own copy
    // of it, since it runs long after this lambda is gone, and flips the value found at the click.
    const auto toggle = [&](bool CaptureDockBarState::*field, const char* en, const char* tr) {
        menu->addAction(ticked(state_.*field, vesk::veskText(en, tr, lang)), this, [this, field] {
            state_.*field = !(state_.*field);
            optionChanged();
        });
    };
    toggle(&CaptureDockBarState::systemAudio, "Record System Audio", "Sistem Sesini Kaydet");
    toggle(&CaptureDockBarState::microphone, "Record Microphone", "Mikrofonu Kaydet");
    toggle(&CaptureDockBarState::webcamPiP, "Webcam Bubble (PiP)", "Kamera Balonu (PiP)");
    const std::string fps = std::to_string(state_.fps);
    menu->addAction(q(vesk::veskText("Video Frame Rate: " + fps + " fps", "Video Kare Hızı: " + fps + " fps", lang)),
                    this, [this] {
                        // Each click goes one step on from the current rate; the new rate shows in
                        // the title at the next opening.
                        state_.fps = nextFrameRate(state_.fps);
                        optionChanged();
                    });
    menu->addSeparator();
    toggle(&CaptureDockBarState::includeCursor, "Show Mouse Pointer", "Fare İmleci Görünsün");
    auto* quality = menu->addMenu(q(vesk::veskText("Ctrl+V Paste Quality", "Ctrl+V Pano Kalitesi", lang)));
    for (const ClipboardImageMode mode : platform::allCases<ClipboardImageMode>())
        quality->addAction(ticked(mode == state_.clipboardMode, glimra::title(mode, lang)), this, [this, mode] {
            state_.clipboardMode = mode;
            optionChanged();
        });
    menu->addSeparator();
    menu->addAction(q(vesk::veskText("Save Folder: " + state_.downloadFolderName,
                                     "İndirme Klasörü: " + state_.downloadFolderName, lang)),
                    this, [this] {
                        if (onPickDownloadFolder) onPickDownloadFolder();
                    });
    return menu;
}

bool MacCaptureDockBarView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    // The cast rests on the type check above: Qt sends a QHelpEvent for ToolTip.
    const auto* help = static_cast<QHelpEvent*>(event);
    const VeskLanguage lang = state_.language;
    QString tip;
    for (const auto& it : layoutItems()) {
        if (!it.rect.contains(help->pos())) continue;
        switch (it.item) {
        case Item::close: tip = QStringLiteral("Esc"); break;
        case Item::primary: tip = QStringLiteral("Enter"); break;
        case Item::tool: tip = q(glimra::shortTitle(*it.tool, lang)); break;
        case Item::copyToggle:
            tip = q(vesk::veskText("Copy to Clipboard for Ctrl+V Paste (Shift+Click for Both)",
                                   "Ctrl+V Yapıştırma için Panoya Kopyala (İkisi için Shift+Tıkla)", lang));
            break;
        case Item::saveToggle:
            tip = q(vesk::veskText("Download directly to folder (Shift+Click for Both)",
                                   "Doğrudan klasöre indir / kaydet (İkisi için Shift+Tıkla)", lang));
            break;
        case Item::options:
            tip = q(vesk::veskText("Timer, Audio, Mic, Webcam PiP, Cursor & Folder",
                                   "Zamanlayıcı, Ses, Mikrofon, Kamera PiP, İmleç ve Klasör", lang));
            break;
        case Item::studio: tip = q(vesk::veskText("Open Full Glimra Studio", "Glimra Stüdyo Panelini Aç", lang)); break;
        }
    }
    // Over the background or the shadow no item matched, so a tip left from a control is taken
    // down.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}
