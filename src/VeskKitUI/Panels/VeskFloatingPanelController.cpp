#include "VeskKitUI/Panels/VeskFloatingPanelController.hpp"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

namespace {

constexpr qreal kRaiseAboveCentrePoints = 40;
constexpr qreal kBottomClearancePoints = 24;

// Hides the panel when it loses the keyboard it had in this showing, for
// controllers that ask for it. Qt's focus window is followed rather than the
// widgets' activation: a panel shown again soon after it hid with the
// keyboard is still Qt's focus window, so the widgets are never told it
// became active again, nor that it stopped being so.
class ResignKeyWatcher : public QObject {
public:
    ResignKeyWatcher(QWidget* panel, std::function<void()> onResign)
        : QObject(panel), panel_(panel), onResign_(std::move(onResign)) {
        panel->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            if (!panel_->isVisible()) return;
            if (focused == panel_->windowHandle())
                held_ = true;
            else if (held_)
                onResign_();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) held_ = QGuiApplication::focusWindow() == panel_->windowHandle();
        return false;
    }

private:
    QWidget* panel_;
    std::function<void()> onResign_;
    bool held_ = false;
};

} // namespace

namespace vesk {

QPointF floatingPanelOrigin(std::optional<QPointF> anchorOrigin, bool centeredOnActiveScreen, const QSizeF& size,
                            const std::vector<ScreenArea>& screens, std::optional<std::size_t> primaryScreen,
                            const QPointF& pointer, const QPointF& current) {
    if (anchorOrigin) return *anchorOrigin;
    if (!centeredOnActiveScreen || screens.empty()) return current;
    const ScreenArea* chosen = nullptr;
    for (const ScreenArea& screen : screens)
        if (QRectF(screen.geometry).contains(pointer)) {
            chosen = &screen;
            break;
        }
    if (!chosen)
        chosen = primaryScreen && *primaryScreen < screens.size() ? &screens[*primaryScreen] : &screens.front();
    const QRectF v(chosen->available);
    const qreal x = v.center().x() - size.width() * 0.5;
    // y grows downwards here: "above the middle" subtracts, the bottom clearance caps the top.
    const qreal y = std::min(v.center().y() - size.height() * 0.5 - kRaiseAboveCentrePoints,
                             v.top() + v.height() - kBottomClearancePoints - size.height());
    return QPointF(x, y);
}

} // namespace vesk

VeskFloatingPanelController::VeskFloatingPanelController(platform::WindowSystem& windowSystem, QSize size,
                                                         bool dismissOnResignKey, std::function<void()> onDismiss)
    : windowSystem_(windowSystem), size_(size), dismissOnResignKey_(dismissOnResignKey),
      onDismiss_(std::move(onDismiss)) {}

VeskFloatingPanelController::~VeskFloatingPanelController() = default;

bool VeskFloatingPanelController::isVisible() const { return panel_ && panel_->isVisible(); }

void VeskFloatingPanelController::show(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame,
                                       const std::function<QWidget*()>& content) {
    if (!panel_) {
        panel_ = std::make_unique<VeskDraggableFloatingPanel>(windowSystem_);
        new QVBoxLayout(panel_.get());
        panel_->layout()->setContentsMargins(0, 0, 0, 0);
        panel_->onEscapePressed = [this] { hide(); };
        if (dismissOnResignKey_) new ResignKeyWatcher(panel_.get(), [this] { hide(); });
    }
    delete content_;
    content_ = content ? content() : nullptr;
    if (content_) panel_->layout()->addWidget(content_);
    panel_->resize(size_);

    std::vector<vesk::ScreenArea> screens;
    std::optional<std::size_t> primary;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == QGuiApplication::primaryScreen()) primary = screens.size();
        screens.push_back({screen->geometry(), screen->availableGeometry()});
    }
    const auto anchor = anchorFrame ? std::optional<QPointF>(QPointF(anchorFrame->topLeft())) : std::nullopt;
    const QPointF origin = vesk::floatingPanelOrigin(anchor, centeredOnActiveScreen, QSizeF(size_), screens, primary,
                                                     QPointF(QCursor::pos()), QPointF(panel_->pos()));
    panel_->move(origin.toPoint());
    panel_->showPanel(platform::WindowLevel::floating);
    panel_->raise();
    // Shown without activation like every floating panel, but this one is
    // opened on purpose: it takes the keyboard so Escape and losing it work.
    windowSystem_.activate(panel_->winId());
}

void VeskFloatingPanelController::toggle(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame,
                                         const std::function<QWidget*()>& content) {
    if (isVisible())
        hide();
    else
        show(centeredOnActiveScreen, anchorFrame, content);
}

void VeskFloatingPanelController::hide() {
    if (hiding_) return;
    hiding_ = true;
    if (panel_) panel_->hide();
    hiding_ = false;
    if (onDismiss_) onDismiss_();
}
