/*
 * Turns the view model's state into the widgets of the studio window. The constructor builds the
 * fixed frame, connects the change signals to the show methods and then calls those once, so the
 * first picture matches the state already there. From then on each show method reads the view
 * model afresh and replaces its own widget: page, strip, toast or version sheet. Closing the sheet
 * or dragging files over the view goes back into the view model as a flag, and the widgets follow
 * from that. The toast and the drop outline lie outside the layouts, so resizing places them by
 * hand.
 */
#include "Glimra/Studio/MainStudioView.hpp"

#include <QScreen>

#include <QDialog>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QUrl>
#include <QVBoxLayout>

#include "Glimra/Editor/ScreenshotEditorView.hpp"
#include "Glimra/Stitch/ScrollingStitchView.hpp"
#include "Glimra/Studio/ActionFeedbackStrip.hpp"
#include "Glimra/Studio/HistoryGalleryView.hpp"
#include "Glimra/Studio/ModeSwitcherBar.hpp"
#include "Glimra/Studio/PermissionGuidanceBanner.hpp"
#include "Glimra/Studio/SettingsView.hpp"
#include "Glimra/Studio/UnifiedHeaderBar.hpp"
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Bundle.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGroundBackground.hpp"
#include "VeskKitUI/Glass/VeskToastBanner.hpp"

namespace {

constexpr int kBodyHorizontalPadding = 16;
constexpr int kBodyBottomPadding = 14;
constexpr int kRowSpacing = 10;
constexpr int kToastBottomPadding = 22;
constexpr qreal kDropOutlineInset = 10;
constexpr qreal kDropOutlineRadius = 14;
constexpr qreal kDropOutlineWidth = 2.5;
// With the 2.5 pen these become 8 / 2.5 = 3.2 and 5 / 2.5 = 2 pen widths, so a change of the pen
// leaves the dash length on screen alone.
constexpr qreal kDropOutlineDash = 8;
constexpr qreal kDropOutlineGap = 5;
constexpr qreal kDropTintOpacity = 0.10;

// Null is accepted, so callers need no check. The pointer they hold is not cleared: they must
// overwrite it themselves, because the widget is deleted once the event loop gets to it.
void retire(QWidget* widget) {
    if (!widget) return;
    // It may be the caller (a button of the old page): let go now, delete later.
    widget->hide();
    // Losing its parent also takes the widget out of its layout, so the replacement can be added
    // right away.
    widget->setParent(nullptr);
    widget->deleteLater();
}

// The dashed outline over the whole view while files are dragged over it.
class DropOutline : public QWidget {
public:
    explicit DropOutline(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("dropOutline"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
        const QRectF area =
            QRectF(rect()).adjusted(kDropOutlineInset, kDropOutlineInset, -kDropOutlineInset, -kDropOutlineInset);
        QColor tint = accent;
        tint.setAlphaF(kDropTintOpacity);
        painter.fillRect(area, tint);
        QPen pen(accent, kDropOutlineWidth);
        // Qt counts dashes in pen widths.
        pen.setDashPattern({kDropOutlineDash / kDropOutlineWidth, kDropOutlineGap / kDropOutlineWidth});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The stroke stays inside the shape.
        const qreal half = kDropOutlineWidth / 2;
        // With half = 1.25 the middle of the line runs 11.25 inside the view at a radius of 12.75,
        // which puts its outer edge on the 10 inset with a radius of 14.
        painter.drawRoundedRect(area.adjusted(half, half, -half, -half), kDropOutlineRadius - half,
                                kDropOutlineRadius - half);
    }
};

} // namespace

MainStudioView::MainStudioView(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), factory_(&MainStudioView::defaultPage) {
    setAcceptDrops(true);
    openDroppedFile = [this](const std::filesystem::path& file) {
        platform::startDetached(viewModel_.openDroppedMediaURL(file), "open dropped file");
    };
    // Must be set before showVersionSheet is called below, which dereferences it if the view model
    // already asks for the sheet.
    bundle_ = &platform::Bundle::main();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowSpacing);
    header_ = new UnifiedHeaderBar(viewModel_);
    column->addWidget(header_);
    layout_ = new QVBoxLayout;
    layout_->setContentsMargins(kBodyHorizontalPadding, 0, kBodyHorizontalPadding, kBodyBottomPadding);
    layout_->setSpacing(kRowSpacing);
    column->addLayout(layout_, 1);
    // The permission banner takes index 0 of layout_ and the mode switcher index 1; showBanner
    // relies on this when it inserts at 2.
    layout_->addWidget(new PermissionGuidanceBanner(viewModel_));
    modeSwitcher_ = new ModeSwitcherBar(viewModel_);
    layout_->addWidget(modeSwitcher_);

    connect(&viewModel_, &GlimraStudioViewModel::modeChanged, this, &MainStudioView::showPage);
    connect(&viewModel_, &GlimraStudioViewModel::actionBannerChanged, this, &MainStudioView::showBanner);
    connect(&viewModel_, &GlimraStudioViewModel::toastMessageChanged, this, &MainStudioView::showToast);
    dropOutline_ = new DropOutline(this);
    dropOutline_->hide();
    connect(&viewModel_, &GlimraStudioViewModel::isStudioDropTargetedChanged, this, [this] {
        // A page added later stacks above the outline, so both its place and its stacking order
        // are renewed whenever the flag changes.
        dropOutline_->setGeometry(rect());
        dropOutline_->setVisible(viewModel_.isStudioDropTargeted());
        dropOutline_->raise();
    });
    connect(&viewModel_, &GlimraStudioViewModel::showVersionLogsSheetChanged, this, &MainStudioView::showVersionSheet);
    showBanner();
    showPage();
    showToast();
    showVersionSheet();
}

// The widget is returned without a parent; showPage hands it to the layout, which makes it a child
// of the view.
QWidget* MainStudioView::defaultPage(StudioMode mode, GlimraStudioViewModel& viewModel) {
    switch (mode) {
    case StudioMode::history: return new HistoryGalleryView(viewModel);
    case StudioMode::settings: return new SettingsView(viewModel);
    case StudioMode::screenshotEditor: return new ScreenshotEditorView(viewModel);
    case StudioMode::scrollingStitch: return new ScrollingStitchView(viewModel);
    case StudioMode::videoStudio: return new VideoZoomStudioView(viewModel);
    }
    // A value outside the enumeration: a titled placeholder.
    auto* placeholder = new QLabel(QString::fromStdString(glimra::title(mode, viewModel.language())));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setFont(vesk::font(VeskTextStyle::title3));
    placeholder->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.5);"));
    return placeholder;
}

// Pages of the previous factory must not outlive the change. A settings page that is set aside is
// retired here; one that is showing is only forgotten, so that showPage no longer takes it for a
// kept page and retires it itself. The factory must return a widget, as showPage uses the result
// unchecked.
void MainStudioView::setPageFactory(PageFactory factory) {
    factory_ = std::move(factory);
    defaultFactory_ = false;
    if (keptSettings_ != page_) retire(keptSettings_);
    keptSettings_ = nullptr;
    showPage();
}

// Puts the old page away before choosing the new one. Going settings, history, settings with the
// default factory builds the settings page on the first visit, hides it on leaving and puts the
// same widget back on the second visit, while the history page is built anew each time.
void MainStudioView::showPage() {
    if (page_ && page_ == keptSettings_) {
        // Building the settings page is the slow part of opening it: set aside.
        page_->hide();
        // Out of the layout but still a child of the view, so the view destroys it even if it is
        // never shown again.
        layout_->removeWidget(page_);
    } else {
        retire(page_);
    }
    if (viewModel_.mode() == StudioMode::settings && keptSettings_) {
        page_ = keptSettings_;
        if (auto* settings = qobject_cast<SettingsView*>(page_)) settings->scrollToTop();
    } else {
        page_ = factory_(viewModel_.mode(), viewModel_);
        if (defaultFactory_ && viewModel_.mode() == StudioMode::settings) keptSettings_ = page_;
    }
    layout_->addWidget(page_, 1);
    // A kept page was hidden explicitly and would stay hidden in the layout without this.
    page_->show();
    // A newly built page stacks above its older siblings and would cover the toast.
    if (toast_) toast_->raise();
}

void MainStudioView::showBanner() {
    retire(strip_);
    strip_ = nullptr;
    if (const auto& banner = viewModel_.actionBanner()) {
        // The callback only clears the banner in the view model; the strip itself goes when
        // showBanner next runs and finds none.
        strip_ = new ActionFeedbackStrip(*banner, [this] { viewModel_.setActionBanner(std::nullopt); });
        // After the permission banner (0) and the mode switcher (1), and so above the page.
        layout_->insertWidget(2, strip_);
    }
}

// Sends the current toast away and brings in a new one if there is a message. The two may overlap
// for the length of the animation, as each has its own effect and animation group.
void MainStudioView::showToast() {
    const int duration = kToastAnimationMilliseconds;
    if (toast_) {
        // The old toast slides down and fades, then goes.
        VeskToastBanner* leaving = toast_;
        // Forgotten at once, so that a resize during the exit places only a newer toast and leaves
        // this one to its animation.
        toast_ = nullptr;
        auto* effect = new QGraphicsOpacityEffect(leaving);
        leaving->setGraphicsEffect(effect);
        auto* group = new QParallelAnimationGroup(leaving);
        // Without a start value the slide begins wherever the toast stands, even midway through
        // its entrance.
        auto* slide = new QPropertyAnimation(leaving, "pos", group);
        slide->setDuration(duration);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->setEndValue(QPoint(leaving->x(), height()));
        auto* fade = new QPropertyAnimation(effect, "opacity", group);
        fade->setDuration(duration);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setEndValue(0.0);
        // The effect and the group belong to the toast and are destroyed with it.
        connect(group, &QAbstractAnimation::finished, leaving, &QObject::deleteLater);
        group->start();
    }
    const auto& message = viewModel_.toastMessage();
    if (!message) return;
    toast_ = new VeskToastBanner(*message, viewModel_.toastIsError(), this);
    // Clicks pass through to what lies under the toast.
    toast_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect rest = toastRestingGeometry();
    // Begins just below the view: at a view height of 700, a toast 40 high rests with its top at
    // 638 and is moved down by 62 to start at 700.
    toast_->setGeometry(rest.translated(0, height() - rest.top()));
    auto* effect = new QGraphicsOpacityEffect(toast_);
    effect->setOpacity(0);
    toast_->setGraphicsEffect(effect);
    auto* group = new QParallelAnimationGroup(toast_);
    auto* slide = new QPropertyAnimation(toast_, "pos", group);
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(toast_->pos());
    slide->setEndValue(rest.topLeft());
    auto* fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(duration);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The lambda keeps this toast and not toast_, which may name a newer one when the entrance
    // ends. The toast is also the connection's context, so nothing runs once it is destroyed.
    VeskToastBanner* arriving = toast_;
    // A resting toast drops its effect: nothing to blend any more.
    connect(group, &QAbstractAnimation::finished, arriving, [arriving] { arriving->setGraphicsEffect(nullptr); });
    toastAnimation_ = group;
    toast_->show();
    toast_->raise();
    // The group deletes itself at the end, which empties the QPointer behind toastAnimation().
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect MainStudioView::toastRestingGeometry() const {
    if (!toast_) return {};
    const QSize size = toast_->sizeHint();
    return QRect((width() - size.width()) / 2, height() - size.height() - kToastBottomPadding, size.width(),
                 size.height());
}

// Puts the toast straight at rest after a resize. The entrance is stopped first, or it would keep
// moving the toast towards a place worked out for the old size. Stopping it early emits no
// finished signal, so the opacity effect has to be removed here, or the toast would stay half
// faded.
void MainStudioView::placeToast() {
    if (!toast_) return;
    if (toastAnimation_) toastAnimation_->stop();
    toast_->setGraphicsEffect(nullptr);
    toast_->setGeometry(toastRestingGeometry());
}

// Width and height are limited separately, and the smallest size wins over the screen. With
// 1366x768 available, the margin leaves 1326x688 and the result is 760x688; with 700x600 it leaves
// 660x520, which is raised to 720x580.
QSize MainStudioView::versionSheetSize(QSize available) {
    return kVersionSheetPreferredSize.boundedTo(available - kVersionSheetScreenMargin).expandedTo(kVersionSheetSize);
}

// Brings the dialog in line with the view model's flag, in both directions.
void MainStudioView::showVersionSheet() {
    if (!viewModel_.showVersionLogsSheet()) {
        // QDialog hides itself before it emits finished, so the visibility test keeps a dialog the
        // user has just closed from being closed a second time when the flag falls.
        if (sheet_ && sheet_->isVisible()) sheet_->done(QDialog::Rejected);
        return;
    }
    if (sheet_) return;
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumSize(kVersionSheetSize);
    const QScreen* screen = this->screen();
    // Without a screen the margin is still taken off the preferred size, which gives 720x800.
    dialog->resize(versionSheetSize(screen ? screen->availableGeometry().size() : kVersionSheetPreferredSize));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // A fresh view per presentation: its state starts from the beginning.
    layout->addWidget(new VeskVersionAndLogsView(
        "Glimra", viewModel_.appVersion(), viewModel_.appLogger(), VeskProductPalette(VeskProductPalette::deepCrimson),
        viewModel_.language(), {}, [this] { viewModel_.setShowVersionLogsSheet(false); }, *bundle_));
    // Covers closing by the window's own means, such as Escape, so the flag does not stay raised
    // with no sheet open.
    connect(dialog, &QDialog::finished, this, [this] { viewModel_.setShowVersionLogsSheet(false); });
    sheet_ = dialog;
    dialog->open();
}

void MainStudioView::paintEvent(QPaintEvent* event) {
    // Every page repaint shows the ground through its transparent parts: it
    // is drawn once per size and scale, then only copied.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A painter cannot work on an empty pixmap.
    if (pixels.isEmpty()) return;
    if (ground_.size() != pixels || ground_.devicePixelRatio() != ratio) {
        ground_ = QPixmap(pixels);
        ground_.setDevicePixelRatio(ratio);
        QPainter offscreen(&ground_);
        VeskGroundBackground::paint(offscreen, QRectF(rect()), VeskProductPalette(VeskProductPalette::deepCrimson));
    }
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        // The target is in logical units, the source in the pixmap's own pixels: at ratio 2 the
        // area 10,20 sized 100x50 is copied from 20,40 sized 200x100.
        painter.drawPixmap(QRectF(area), ground_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    }
}

void MainStudioView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dropOutline_->setGeometry(rect());
    placeToast();
}

// Links that are not local files are skipped, so a drop of one file and one web address yields
// just the file.
std::vector<std::filesystem::path> MainStudioView::droppedFiles(const QMimeData& mime, StudioMode mode) {
    std::vector<std::filesystem::path> files;
    if (mode == StudioMode::scrollingStitch || !mime.hasFormat(QStringLiteral("text/uri-list"))) return files;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
    }
    return files;
}

void MainStudioView::dragEnterEvent(QDragEnterEvent* event) {
    // Left unaccepted, the drag brings no drop to this view, and the outline stays hidden.
    if (droppedFiles(*event->mimeData(), viewModel_.mode()).empty()) return;
    event->acceptProposedAction();
    viewModel_.setIsStudioDropTargeted(true);
}

void MainStudioView::dragLeaveEvent(QDragLeaveEvent*) { viewModel_.setIsStudioDropTargeted(false); }

void MainStudioView::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the outline is taken down here, even if the drop is
    // then refused.
    viewModel_.setIsStudioDropTargeted(false);
    const auto files = droppedFiles(*event->mimeData(), viewModel_.mode());
    if (files.empty()) return;
    event->acceptProposedAction();
    // One queued call per file, so the drop returns before any of them runs.
    for (const auto& file : files) {
        // The path is captured by value because the list is gone when the call runs. With the view
        // as context, calls still queued are discarded if it is destroyed.
        QMetaObject::invokeMethod(
            this, [this, file] { openDroppedFile(file); }, Qt::QueuedConnection);
    }
}
