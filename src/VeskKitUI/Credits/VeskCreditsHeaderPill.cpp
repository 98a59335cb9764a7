/*
 * Draws the credits capsule and runs the popup that holds the wallet view. Changes in the store or
 * the language start a zero-interval timer, and the refresh it fires sets the label, tooltip and
 * size, while painting reads health and alert straight from the store. A click builds a new popup,
 * places it against the screen and shows it; when that popup hides, its handler clears the pill's
 * pointer and schedules the deletion. The store is held by reference and also used by detached
 * tasks, so it must outlive both the pill and those tasks.
 */
#include "VeskKitUI/Credits/VeskCreditsHeaderPill.hpp"

#include <cmath>
#include <functional>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskPopover.hpp"
#include "VeskKitUI/Credits/VeskCreditsWalletPopover.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

using vesk::settings::withAlpha;

// sizeHint and paintEvent both add up these values from left to right, so a part added to one must
// be added to the other or the text gets clipped.
constexpr qreal kPaddingX = 9, kPaddingY = 4.5, kSpacing = 5, kDotPoints = 7, kAlertPoints = 10;
constexpr qreal kLabelPoints = 11.5;
constexpr int kArrowWidth = 18, kArrowHeight = 8, kCornerRadius = 12;
constexpr double kStaleSeconds = 300;
const QColor kPopoverGround(18, 21, 40, 247);

QFont labelFont() { return vesk::font(kLabelPoints, QFont::DemiBold); }

// A free coroutine that takes just the store, so the pill may be destroyed while the request is
// still running.
QCoro::Task<> refreshIfStale(VeskCreditsAccountStore& store) { co_await store.refreshIfStale(kStaleSeconds); }

// A profile the store might still hold after sign-out is ignored, so the label and tooltip never
// show an account that is not signed in.
std::optional<VeskCreditAccountProfile> signedInProfile(const VeskCreditsAccountStore& store) {
    return store.isSignedIn() ? store.profile() : std::nullopt;
}

// The popup that holds the wallet: the ground colour with an arrow whose tip
// points at the pill; it closes on a click outside (Qt::Popup).
class WalletWindow : public QWidget {
public:
    // The window has no parent, so its lifetime is handled by the pill; the content becomes its
    // child through the layout and is deleted with it.
    explicit WalletWindow(VeskCreditsWalletPopover* content)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), content_(content) {
        // Without this the area beside the arrow and outside the rounded corners would be filled
        // with a background.
        setAttribute(Qt::WA_TranslucentBackground);
        // The press that closes the popup over the pill must not reopen it.
        setAttribute(Qt::WA_NoMouseReplay);
        auto* column = new QVBoxLayout(this);
        // The top strip of 8 is kept free for the arrow, which paintEvent draws above the body.
        column->setContentsMargins(0, kArrowHeight, 0, 0);
        // Ties the window's size to the content's size hint, so the popup grows or shrinks when
        // the wallet changes form or shows an error.
        column->setSizeConstraint(QLayout::SetFixedSize);
        column->addWidget(content);
    }
    VeskCreditsWalletPopover* content() const { return content_; }
    // Horizontal position of the tip in window coordinates; togglePopover sets it before the first
    // paint.
    int arrowX = 0;
    std::function<void()> onHidden;

protected:
    // Both a click outside and close() end in a hide, so this one place serves every way of
    // dismissing the popup.
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        if (onHidden) onHidden();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF body = QRectF(rect()).adjusted(0, kArrowHeight, 0, 0);
        shape.addRoundedRect(body, kCornerRadius, kCornerRadius);
        QPainterPath arrow;
        // The arrow's base lies at y = 9, one below the body's top edge at 8, so the two shapes
        // overlap and join without a seam.
        arrow.moveTo(arrowX - kArrowWidth / 2.0, kArrowHeight + 1);
        arrow.lineTo(arrowX, 0);
        arrow.lineTo(arrowX + kArrowWidth / 2.0, kArrowHeight + 1);
        arrow.closeSubpath();
        // Uniting the paths gives one outline; stroking them separately would draw a line across
        // the arrow's base.
        shape = shape.united(arrow);
        painter.fillPath(shape, kPopoverGround);
        painter.strokePath(shape, QPen(VeskGlassTokens::borderSubtle(), 1));
    }

private:
    VeskCreditsWalletPopover* content_;
};

} // namespace

VeskCreditsHeaderPill::VeskCreditsHeaderPill(VeskCreditsAccountStore& store, const QColor& accentColor,
                                             std::optional<VeskLanguage> language, VeskUrlOpener openURL,
                                             QWidget* parent)
    : QAbstractButton(parent), store_(store), accent_(accentColor), languageOverride_(language),
      openURL_(std::move(openURL)), refreshTimer_(new QTimer(this)) {
    // Starting a pending timer again just restarts it, so a store update that emits several
    // signals leads to one refresh on the next pass of the event loop.
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &VeskCreditsHeaderPill::refresh);
    setFont(labelFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &VeskCreditsHeaderPill::togglePopover);
    for (auto signal : {&VeskCreditsAccountStore::isSignedInChanged, &VeskCreditsAccountStore::profileChanged,
                        &VeskCreditsAccountStore::isRefreshingChanged, &VeskCreditsAccountStore::lastErrorChanged})
        connect(&store_, signal, this, &VeskCreditsHeaderPill::scheduleRefresh);
    connect(&uiState_, &VeskLanguageAwareUIState::languageRevisionChanged, this,
            &VeskCreditsHeaderPill::scheduleRefresh);
    // Called directly rather than through the timer, so the label is set before a layout first
    // asks for the size.
    refresh();
}

// The popup has no parent, so an open one must be deleted here. Its handler is dropped first, so
// that no hide during teardown can call back into a pill that is being destroyed.
VeskCreditsHeaderPill::~VeskCreditsHeaderPill() {
    if (auto* window = static_cast<WalletWindow*>(window_.data())) {
        window->onHidden = nullptr;
        delete window;
    }
}

// A language given at construction wins; otherwise the current one is read on each call, so a
// refresh after a language change picks up the new one.
VeskLanguage VeskCreditsHeaderPill::effectiveLanguage() const {
    (void)uiState_.languageRevision();
    return languageOverride_.value_or(VeskLanguage::current());
}

QWidget* VeskCreditsHeaderPill::popoverWindow() const { return window_.data(); }

// The cast holds because togglePopover is the one place that fills window_, and it stores a
// WalletWindow.
VeskCreditsWalletPopover* VeskCreditsHeaderPill::popover() const {
    return window_ ? static_cast<WalletWindow*>(window_.data())->content() : nullptr;
}

bool VeskCreditsHeaderPill::showsAlert() const {
    return vesk::credits::pillShowsAlert(store_.isSignedIn(), signedInProfile(store_), store_.budgetWarnings(),
                                         store_.healthStatus());
}

QColor VeskCreditsHeaderPill::dotColor() const { return vesk::settings::healthColor(store_.healthStatus()); }

// Warning and critical colour the border, the other states keep the neutral one. The switch has no
// default, so a compiler can point out a status added later.
QColor VeskCreditsHeaderPill::borderColor() const {
    switch (store_.healthStatus()) {
    case VeskCreditsHealthStatus::warning: return withAlpha(VeskGlassTokens::warning(), 0.55);
    case VeskCreditsHealthStatus::critical: return withAlpha(VeskGlassTokens::danger(), 0.65);
    case VeskCreditsHealthStatus::disconnected:
    case VeskCreditsHealthStatus::healthy: break;
    }
    return VeskGlassTokens::borderSubtle();
}

void VeskCreditsHeaderPill::scheduleRefresh() { refreshTimer_->start(); }

void VeskCreditsHeaderPill::refresh() {
    const VeskLanguage language = effectiveLanguage();
    const auto profile = signedInProfile(store_);
    const QString label = QString::fromStdString(vesk::credits::pillLabel(profile, language));
    if (label != text()) {
        setText(label);
        updateGeometry();
    }
    setToolTip(QString::fromStdString(vesk::credits::pillTooltip(profile, store_.budgetWarnings(), language)));
    setAccessibleName(label);
    // Needed even when the label is unchanged, because the alert can come or go on its own and
    // changes the width by 15.
    updateGeometry();
    update();
}

// The fixed parts take 2 * 9 + 7 + 5 = 30, so a label 60 wide needs 90, plus 1 against rounding:
// 91. With the alert another 5 + 10 is added, giving 106.
QSize VeskCreditsHeaderPill::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    qreal width = 2 * kPaddingX + kDotPoints + kSpacing + metrics.horizontalAdvance(text());
    if (showsAlert()) width += kSpacing + kAlertPoints;
    return {static_cast<int>(std::ceil(width + 1)), static_cast<int>(std::ceil(metrics.height() + 2 * kPaddingY))};
}

void VeskCreditsHeaderPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole border inside
    // the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(VeskGlassTokens::surface2());
    painter.setPen(QPen(borderColor(), 1));
    painter.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);
    qreal x = kPaddingX;
    const qreal mid = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(QRectF(x, mid - kDotPoints / 2, kDotPoints, kDotPoints));
    x += kDotPoints + kSpacing;
    const QFontMetricsF metrics(labelFont());
    const qreal textWidth = metrics.horizontalAdvance(text());
    painter.setPen(VeskGlassTokens::textPrimary());
    painter.setFont(labelFont());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += textWidth + kSpacing;
    if (showsAlert()) {
        // Budget warnings also feed the decision to show the alert, so it can appear while health
        // is not critical; it then takes the warning colour.
        const QColor tint = store_.healthStatus() == VeskCreditsHealthStatus::critical ? VeskGlassTokens::danger()
                                                                                       : VeskGlassTokens::warning();
        const QPixmap symbol = VeskIconRegistry::shared().pixmap(
            VeskSymbol("exclamationmark.triangle.fill"), static_cast<int>(kAlertPoints), devicePixelRatioF(), tint);
        painter.drawPixmap(QPointF(x, mid - kAlertPoints / 2), symbol);
    }
}

void VeskCreditsHeaderPill::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    platform::startDetached(refreshIfStale(store_), "credits pill refresh if stale");
}

// A click with the popup open closes it. close() hides the window, and the hide handler then
// clears window_ and frees it, so the next click builds a new one.
void VeskCreditsHeaderPill::togglePopover() {
    if (window_) {
        window_->close();
        return;
    }
    auto* content = new VeskCreditsWalletPopover(store_, accent_, effectiveLanguage(), openURL_);
    auto* window = new WalletWindow(content);
    window_ = window;
    uiState_.isPopoverPresented = true;
    const QPointer<VeskCreditsHeaderPill> self(this);
    window->onHidden = [self, window] {
        // The comparison makes sure that a late hide of an older popup does not clear the state of
        // a newer one.
        if (self && self->window_ == window) {
            self->uiState_.isPopoverPresented = false;
            self->window_ = nullptr;
        }
        // The handler runs inside the window's own hideEvent, so deleting it at once would destroy
        // an object still in use.
        window->deleteLater();
    };
    // Placement depends on the window's size, so the layout must settle first.
    window->adjustSize();
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // If there is no screen at all, a 4096 by 4096 area still gives the placement a rectangle to
    // work with.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    // Placed just under the pill; the arrow's tip touches its bottom edge.
    const QRect frame = vesk::popoverPlacement(anchor.adjusted(0, 0, 0, -6), window->size(), available).frame;
    // Converts the pill's centre to window coordinates and keeps the tip 12 + 9 = 21 from either
    // side, clear of the round corners. In a frame 352 wide the range is 21 to 331: a centre at
    // 900 with the frame at 700 gives 200, while 340 is pulled back to 331. The frame must be at
    // least 42 wide for the clamp to be valid.
    window->arrowX = std::clamp(anchor.center().x() - frame.x(), kCornerRadius + kArrowWidth / 2,
                                frame.width() - kCornerRadius - kArrowWidth / 2);
    window->move(frame.topLeft());
    window->show();
}
