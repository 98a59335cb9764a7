#include "Glimra/Studio/MainStudioView.hpp"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include "Glimra/Editor/ScreenshotEditorView.hpp"
#include "Glimra/Stitch/ScrollingStitchView.hpp"
#include "Glimra/Studio/ActionFeedbackStrip.hpp"
#include "Glimra/Studio/HistoryGalleryView.hpp"
#include "Glimra/Studio/ModeSwitcherBar.hpp"
#include "Glimra/Studio/PermissionGuidanceBanner.hpp"
#include "Glimra/Studio/SettingsView.hpp"
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskToastBanner.hpp"

namespace {

void retire(QWidget* widget) {
    if (!widget) return;
    // It may be the caller (a button of the old page): let go now, delete later.
    widget->hide();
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
        QPen pen(VeskProductPalette(VeskProductPalette::deepCrimson).accentColor(), 2.5);
        // 8 on, 5 off in points; Qt counts dashes in pen widths.
        pen.setDashPattern({8 / 2.5, 5 / 2.5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 16, 16);
    }
};

} // namespace

MainStudioView::MainStudioView(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), factory_(&MainStudioView::defaultPage) {
    setAcceptDrops(true);
    openDroppedFile = [this](const std::filesystem::path& file) { viewModel_.openDroppedMediaURL(file); };
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(14, 10, 14, 14);
    layout_->setSpacing(10);
    layout_->addWidget(new PermissionGuidanceBanner(viewModel_));
    modeSwitcher_ = new ModeSwitcherBar(viewModel_);
    layout_->addWidget(modeSwitcher_);

    connect(&viewModel_, &GlimraStudioViewModel::modeChanged, this, &MainStudioView::showPage);
    connect(&viewModel_, &GlimraStudioViewModel::actionBannerChanged, this, &MainStudioView::showBanner);
    connect(&viewModel_, &GlimraStudioViewModel::toastMessageChanged, this, &MainStudioView::showToast);
    dropOutline_ = new DropOutline(this);
    dropOutline_->hide();
    connect(&viewModel_, &GlimraStudioViewModel::isStudioDropTargetedChanged, this, [this] {
        dropOutline_->setGeometry(rect());
        dropOutline_->setVisible(viewModel_.isStudioDropTargeted());
        dropOutline_->raise();
    });
    showBanner();
    showPage();
    showToast();
}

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

void MainStudioView::setPageFactory(PageFactory factory) {
    factory_ = std::move(factory);
    showPage();
}

void MainStudioView::showPage() {
    retire(page_);
    page_ = factory_(viewModel_.mode(), viewModel_);
    layout_->addWidget(page_, 1);
    if (toast_) toast_->raise();
}

void MainStudioView::showBanner() {
    retire(strip_);
    strip_ = nullptr;
    if (const auto& banner = viewModel_.actionBanner()) {
        strip_ = new ActionFeedbackStrip(*banner, [this] { viewModel_.setActionBanner(std::nullopt); });
        layout_->insertWidget(2, strip_);
    }
}

void MainStudioView::showToast() {
    retire(toast_);
    toast_ = nullptr;
    if (const auto& message = viewModel_.toastMessage()) {
        toast_ = new VeskToastBanner(*message, viewModel_.toastIsError(), this);
        // Clicks pass through to what lies under the toast.
        toast_->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeToast();
        toast_->show();
        toast_->raise();
    }
}

void MainStudioView::placeToast() {
    if (!toast_) return;
    const QSize size = toast_->sizeHint();
    toast_->setGeometry((width() - size.width()) / 2, height() - size.height() - 24, size.width(), size.height());
}

void MainStudioView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dropOutline_->setGeometry(rect());
    placeToast();
}

std::vector<std::filesystem::path> MainStudioView::droppedFiles(const QMimeData& mime, StudioMode mode) {
    std::vector<std::filesystem::path> files;
    if (mode == StudioMode::scrollingStitch || !mime.hasFormat(QStringLiteral("text/uri-list"))) return files;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
    }
    return files;
}

void MainStudioView::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFiles(*event->mimeData(), viewModel_.mode()).empty()) return;
    event->acceptProposedAction();
    viewModel_.setIsStudioDropTargeted(true);
}

void MainStudioView::dragLeaveEvent(QDragLeaveEvent*) { viewModel_.setIsStudioDropTargeted(false); }

void MainStudioView::dropEvent(QDropEvent* event) {
    viewModel_.setIsStudioDropTargeted(false);
    const auto files = droppedFiles(*event->mimeData(), viewModel_.mode());
    if (files.empty()) return;
    event->acceptProposedAction();
    // One queued call per file, so the drop returns before any of them runs.
    for (const auto& file : files) {
        QMetaObject::invokeMethod(
            this, [this, file] { openDroppedFile(file); }, Qt::QueuedConnection);
    }
}
