/*
 * Turns pointer and key events for one screen into overlay state, and into a choice when an event
 * ends the selection. Each event updates the cursor, drag corners, hovered window or sampled
 * colour, and the const methods derive rectangles and texts from those on demand. Since y runs
 * upwards, a QRectF's top() is the lower edge on screen and its bottom() the upper one. Conversion
 * from and to top-left coordinates happens in windowRectInView, loupeLabel and regionChoice.
 */
#include "Glimra/Overlays/RegionSelectionModel.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Numbers.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr qreal kLoupeGapPoints = 24;
constexpr qreal kLoupeRightMarginPoints = 12;
constexpr qreal kLoupeBottomMarginPoints = 46;
constexpr qreal kSizeLabelLeftMinimum = 10;
constexpr qreal kSizeLabelRightMargin = 20;
constexpr qreal kSizeLabelGap = 8;
constexpr qreal kSizeLabelTopMargin = 14;
constexpr qreal kHintPaddingWidth = 36;
constexpr qreal kHintBottomFromTop = 82;

// Cuts toward zero, so 199.9 reads "199". Infinity and NaN are caught first because converting
// them to an integer is undefined.
std::string whole(qreal value) {
    return std::isfinite(value) ? std::to_string(static_cast<long long>(std::trunc(value))) : std::string("0");
}

std::string rounded(qreal value) { return std::to_string(platform::numbers::roundToInt64(value).value_or(0)); }

// Gives a non-negative size whichever way the drag went: (30, 40) and (10, 90) span x 10, y 40, 20
// wide and 50 high.
QRectF spanned(QPointF a, QPointF b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

} // namespace

// mode_ is read from config_ after the move, which works because config_ is declared before it.
RegionSelectionModel::RegionSelectionModel(Config config) : config_(std::move(config)), mode_(config_.mode) {}

void RegionSelectionModel::sample(QPointF point) {
    // Without a still, or where the sampler has no colour, the previous sample stays; before the
    // first sample that is white.
    if (!config_.sampler) return;
    if (const auto color = config_.sampler->colorAt(point)) {
        sampledColor_ = *color;
        sampledHex_ = glimra::overlays::hexText(*color);
    }
}

void RegionSelectionModel::updateHover() {
    hovered_.reset();
    if (mode_ != OverlayInitialMode::window || !cursor_) return;
    // The first window in list order that contains the cursor wins, so the caller's order decides
    // between overlapping windows.
    for (std::size_t i = 0; i < config_.windows.size(); ++i)
        if (windowRectInView(config_.windows[i]).contains(*cursor_)) {
            hovered_ = i;
            return;
        }
}

void RegionSelectionModel::pointerMoved(QPointF point) {
    cursor_ = point;
    updateHover();
    sample(point);
}

std::optional<RegionSelectionModel::Choice> RegionSelectionModel::leftPressed(QPointF point) {
    cursor_ = point;
    sample(point);
    switch (mode_) {
    case OverlayInitialMode::window:
        // The window under the click, even when no move came before it.
        updateHover();
        if (hovered_) return SmartSelectionOutcome::Window{config_.windows[*hovered_]};
        // A click on no window leaves the selection running.
        return std::nullopt;
    case OverlayInitialMode::colorPicker: return SmartSelectionOutcome::PickedColor{sampledHex_};
    case OverlayInitialMode::area:
        // Both corners start at the press, so a click without movement spans 0 × 0 and ends as
        // cancelled on release.
        dragStart_ = point;
        dragCurrent_ = point;
        return std::nullopt;
    }
    return std::nullopt;
}

void RegionSelectionModel::dragged(QPointF point, bool shift) {
    if (mode_ != OverlayInitialMode::area) return;
    cursor_ = point;
    sample(point);
    if (spaceRepositioning_ && dragStart_) {
        *dragStart_ += point - lastRepositionMouse_;
        dragCurrent_ = point;
        lastRepositionMouse_ = point;
    } else if (shift && dragStart_) {
        const QPointF d = point - *dragStart_;
        // The longer side sets the square and each axis keeps its direction: an offset of (50,
        // -80) becomes (80, -80).
        const qreal side = std::max(std::abs(d.x()), std::abs(d.y()));
        dragCurrent_ = *dragStart_ + QPointF(d.x() >= 0 ? side : -side, d.y() >= 0 ? side : -side);
    } else {
        dragCurrent_ = point;
        lastRepositionMouse_ = point;
    }
}

std::optional<RegionSelectionModel::Choice> RegionSelectionModel::leftReleased(QPointF point) {
    if (mode_ != OverlayInitialMode::area) return std::nullopt;
    if (!dragStart_) return SmartSelectionOutcome::Cancelled{};
    // The last dragged corner is preferred to the release point, which would undo a square made
    // with Shift.
    return regionChoice(spanned(*dragStart_, dragCurrent_.value_or(point)));
}

std::optional<RegionSelectionModel::Choice> RegionSelectionModel::keyPressed(Key key) {
    switch (key) {
    case Key::escape: return SmartSelectionOutcome::Cancelled{};
    // Works in every mode, also during a drag, and returns the latest sample.
    case Key::c: return SmartSelectionOutcome::PickedColor{sampledHex_};
    case Key::space:
        if (dragStart_) {
            spaceRepositioning_ = true;
            // Measured from the drag corner, not the cursor, because Shift may have put the two
            // apart. The first step then moves the start by the same amount as the corner, and the
            // size holds.
            lastRepositionMouse_ = dragCurrent_.value_or(QPointF());
        } else if (mode_ == OverlayInitialMode::area) {
            mode_ = OverlayInitialMode::window;
            updateHover();
        } else if (mode_ == OverlayInitialMode::window) {
            mode_ = OverlayInitialMode::area;
            // Outside window mode this only clears the hover, so no stale window stays marked.
            updateHover();
        }
        return std::nullopt;
    case Key::other: return std::nullopt;
    }
    return std::nullopt;
}

// On a 1080 high screen with its origin at (1920, 0), a window at (2020, 50) of 800 × 600 gets x
// 100 and y 1080 - (50 + 600) = 430. The result is not cut to the screen.
QRectF RegionSelectionModel::windowRectInView(const CaptureWindowInfo& window) const {
    const QRectF& f = window.frame;
    const qreal top = f.y() - config_.screenOrigin.y();
    return QRectF(f.x() - config_.screenOrigin.x(), config_.viewSize.height() - (top + f.height()), f.width(),
                  f.height());
}

std::optional<QRectF> RegionSelectionModel::highlightRect() const {
    if (mode_ != OverlayInitialMode::window || !hovered_) return std::nullopt;
    const QRectF visible =
        windowRectInView(config_.windows[*hovered_]).intersected(QRectF(QPointF(0, 0), config_.viewSize));
    // Only the highlight is withheld for a small sliver; hovered_ stays, so a click there still
    // chooses the window.
    if (visible.width() < kMinimumHighlightPoints || visible.height() < kMinimumHighlightPoints) return std::nullopt;
    return visible;
}

std::optional<QRectF> RegionSelectionModel::selection() const {
    if (!dragStart_ || !dragCurrent_) return std::nullopt;
    return spanned(*dragStart_, *dragCurrent_);
}

std::optional<QRectF> RegionSelectionModel::loupeCircle() const {
    if (!cursor_ || !config_.sampler || mode_ == OverlayInitialMode::window) return std::nullopt;
    const QPointF p = *cursor_;
    // The loupe sits right of the pointer unless it would pass the right margin. On a 1920 wide
    // screen, x 1700 needs 1848 and gives 1724, while x 1800 needs 1948 and flips to 1664.
    const qreal x = config_.viewSize.width() < p.x() + kLoupeGapPoints + kLoupeDiameter + kLoupeRightMarginPoints
                        ? p.x() - kLoupeDiameter - kLoupeGapPoints
                        : p.x() + kLoupeGapPoints;
    // Below the pointer by default, above it when too near the bottom: y 300 gives 164, but y 150
    // would give 14, under the 46 point margin, and becomes 174.
    const qreal y = p.y() - kLoupeDiameter - kLoupeGapPoints < kLoupeBottomMarginPoints
                        ? p.y() + kLoupeGapPoints
                        : p.y() - kLoupeDiameter - kLoupeGapPoints;
    return QRectF(x, y, kLoupeDiameter, kLoupeDiameter);
}

std::optional<QRect> RegionSelectionModel::loupePatch() const {
    // A loupe circle implies both a cursor and a sampler, so the dereferences below need no checks
    // of their own.
    if (!loupeCircle()) return std::nullopt;
    return config_.sampler->patchAround(*cursor_, kLoupePixels);
}

std::string RegionSelectionModel::sizeLabel() const {
    const auto r = selection();
    if (!r) return {};
    const qreal scale = config_.sampler ? config_.sampler->backingScale() : 1.0;
    // Points are truncated but pixels are scaled first and then rounded, so 100.5 points at scale
    // 2 read 100 pt and 201 px. Without a still the scale is 1.
    return whole(r->width()) + " × " + whole(r->height()) + " pt  (" + rounded(r->width() * scale) + " × " +
           rounded(scale * r->height()) + " px)";
}

std::string RegionSelectionModel::windowLabel() const {
    if (!hovered_) return {};
    const auto& w = config_.windows[*hovered_];
    return w.appName + " — " + w.title + "  (" + whole(w.frame.width()) + "×" + whole(w.frame.height()) + ")";
}

std::string RegionSelectionModel::loupeLabel() const {
    if (!cursor_) return {};
    // The y shown counts from the top of the screen: 1046 on a 1080 high screen reads 34.
    return sampledHex_ + "  •  " + whole(cursor_->x()) + ", " + whole(config_.viewSize.height() - cursor_->y());
}

std::string RegionSelectionModel::hintText() const {
    // An override replaces the hint in every mode, so it does not change when Space switches
    // modes.
    if (config_.hintOverride) return *config_.hintOverride;
    const VeskLanguage l = config_.language;
    switch (mode_) {
    case OverlayInitialMode::area:
        return vesk::veskText("Drag to capture area  •  Space: Window mode  •  Shift: Square  •  C: Copy HEX  •  "
                              "Esc: Cancel",
                              "Alan seçmek için sürükleyin  •  Boşluk: Pencere modu  •  Shift: Kare  •  C: Renk "
                              "Kopyala  •  Esc: İptal",
                              l);
    case OverlayInitialMode::window:
        return vesk::veskText("Click highlighted window to capture  •  Space: Area mode  •  Esc: Cancel",
                              "Yakalamak için vurgulanan pencereye tıklayın  •  Boşluk: Alan modu  •  Esc: İptal", l);
    case OverlayInitialMode::colorPicker:
        return vesk::veskText("Click anywhere or press C to copy pixel HEX color for Ctrl+V  •  Esc: Cancel",
                              "Piksel HEX rengini Ctrl+V için kopyalamak üzere tıklayın veya C'ye basın  •  Esc: İptal",
                              l);
    }
    return {};
}

QPointF RegionSelectionModel::sizeLabelOrigin(QSizeF textSize) const {
    const auto r = selection().value_or(QRectF());
    const qreal width = config_.viewSize.width(), height = config_.viewSize.height();
    // The label goes just above the selection, since bottom() is the upper edge here. On a 1920 ×
    // 1080 screen with a 200 × 20 text, a selection at x 5 whose upper edge is 1070 gives (10,
    // 1046). The right and top limits are applied last and win over the left minimum when the text
    // is too wide.
    return QPointF(
        std::min(std::max(r.left(), kSizeLabelLeftMinimum), width - textSize.width() - kSizeLabelRightMargin),
        std::min(r.bottom() + kSizeLabelGap, height - textSize.height() - kSizeLabelTopMargin));
}

QPointF RegionSelectionModel::hintBannerOrigin(QSizeF textSize) const {
    // Half the padding is taken off so that a box 36 points wider than the text is centred: a 400
    // wide text on 1920 starts at 742 and its box ends at 1178.
    return QPointF((config_.viewSize.width() - textSize.width()) / 2 - kHintPaddingWidth / 2,
                   config_.viewSize.height() - kHintBottomFromTop);
}

RegionSelectionModel::Choice RegionSelectionModel::regionChoice(QRectF rect) const {
    // The minimum is tested after the cut, so a large drag that lies mostly off the screen can
    // still be cancelled.
    const QRectF cut = rect.intersected(QRectF(QPointF(0, 0), config_.viewSize));
    if (cut.width() < kMinimumRegionPoints || cut.height() < kMinimumRegionPoints)
        return SmartSelectionOutcome::Cancelled{};
    // Flipped to a top-left origin but still relative to this screen, as screenOrigin is not
    // added. At height 1080, a cut with y 200 and height 150 gets top 730.
    const qreal top = config_.viewSize.height() - (cut.y() + cut.height());
    return SmartSelectionOutcome::Region{QRectF(cut.x(), top, cut.width(), cut.height()), config_.displayID};
}
