/*
 * Lays out the studio page once in the constructor and then keeps it in step with the view model
 * through refresh(). Clicks and list callbacks go straight to the view model, and its change
 * signals come back to refresh(), which sets the texts and enabled states and hands fresh State
 * values to the frame list and the preview pane. The queue and the result stay in the view model;
 * this widget keeps pointers to its child widgets and a reference to the model, which must outlive
 * it.
 */
#include "Glimra/Stitch/ScrollingStitchView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorCardParts.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Stitch/StitchFrameList.hpp"
#include "Glimra/Stitch/StitchedPreviewPane.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr int kColumnsSpacing = 14;
constexpr qreal kCardPadding = 14;
constexpr qreal kCardRadius = 16;
constexpr int kSidebarWidth = 316;
constexpr int kSidebarSpacing = 11;
constexpr int kButtonRowSpacing = 8;
// A single frame has nothing to be joined to, so the Stitch button stays disabled for 0 or 1
// frames.
constexpr int kMinimumFramesToStitch = 2;

// Turns the queue into plain values, in queue order, so that the list widget needs no view model.
// The size comes from the full image and the picture from the thumbnail, so a row tells the
// frame's real pixel size beside a small image.
StitchFrameList::State listState(const GlimraStudioViewModel& vm) {
    StitchFrameList::State s;
    s.language = vm.language();
    s.isDropTargeted = vm.isStitchDropTargeted();
    for (const StitchFrameItem& item : vm.stitchFrames())
        s.frames.push_back({item.id, item.label, item.image.size(), item.thumbnail});
    return s;
}

// Fills in the result only when both the preview and the full image are there. The two have
// separate change signals, so a refresh can find one without the other; the state then carries
// just the language and the pane shows its empty page, not a picture without a size.
StitchedPreviewPane::State previewState(const GlimraStudioViewModel& vm) {
    StitchedPreviewPane::State s;
    s.language = vm.language();
    if (!vm.stitchedPreview().isNull() && !vm.stitchedImage().isNull()) {
        s.preview = vm.stitchedPreview();
        s.resultPixels = vm.stitchedImage().size();
        s.steps = vm.detectedStitchSteps();
        s.untrustedSteps = vm.untrustedStitchSteps();
    }
    return s;
}

} // namespace

ScrollingStitchView::ScrollingStitchView(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    using Style = EditorButton::Style;
    // The lambdas below capture this pointer by value; a reference to the local variable would
    // dangle once the constructor returns.
    auto* vm = &viewModel_;
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnsSpacing);

    auto* sidebar = new VeskGlassCard(kCardPadding, kCardRadius);
    sidebar->setFixedWidth(kSidebarWidth);
    auto* stack = sidebar->contentLayout();
    stack->setSpacing(kSidebarSpacing);
    auto* header = new QHBoxLayout;
    // title_ is still null here and is filled in by cardHeader(); refresh() dereferences it later.
    header->addWidget(glimra::editor::cardHeader(VeskSymbol("square.stack.3d.down.right"), title_, 13.5), 1);
    badge_ = new QLabel;
    badge_->setTextFormat(Qt::PlainText);
    QFont badgeFont = vesk::font(VeskTextStyle::caption, QFont::Bold);
    badge_->setFont(badgeFont);
    badge_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; padding: 3px 8px; border-radius: 9px; }")
                              .arg(glimra::editor::css(VeskGlassTokens::textPrimary()),
                                   glimra::editor::css(VeskGlassTokens::surface2())));
    header->addWidget(badge_);
    stack->addLayout(header);
    explanation_ = glimra::editor::captionLabel();
    explanation_->setWordWrap(true);
    stack->addWidget(explanation_);
    live_ = new EditorButton(Style::primary, VeskSymbol("viewfinder.rectangular"), {});
    live_->setFullWidth(true);
    // The view model returns a task that startDetached() takes over under a name, so nothing here
    // waits for the capture to end. The other long-running actions on this page are started the
    // same way.
    connect(live_, &QAbstractButton::clicked, this,
            [vm] { platform::startDetached(vm->startLiveScrollingRegionCapture(), "live-scroll-capture"); });
    stack->addWidget(live_);
    auto* sources = new QHBoxLayout;
    sources->setSpacing(kButtonRowSpacing);
    screen_ = new EditorButton(Style::glass, VeskSymbol("camera.viewfinder"), {});
    screen_->setFullWidth(true);
    connect(screen_, &QAbstractButton::clicked, this,
            [vm] { platform::startDetached(vm->captureFrameForStitch(), "stitch-screen-frame"); });
    import_ = new EditorButton(Style::glass, VeskSymbol("photo.on.rectangle.angled"), {});
    import_->setFullWidth(true);
    connect(import_, &QAbstractButton::clicked, this,
            [vm] { platform::startDetached(vm->importFramesForStitch(), "stitch-import"); });
    // Equal stretch factors share the row's width evenly between the two buttons.
    sources->addWidget(screen_, 1);
    sources->addWidget(import_, 1);
    stack->addLayout(sources);

    StitchFrameList::Actions listActions;
    listActions.move = [vm](QUuid id, int delta) { vm->moveStitchFrame(id, delta); };
    listActions.remove = [vm](QUuid id) { vm->removeStitchFrame(id); };
    listActions.setDropTargeted = [vm](bool on) { vm->setIsStitchDropTargeted(on); };
    // The list reports one file per call while the view model takes a list, so a drop of three
    // files becomes three calls with one path each, in drop order.
    listActions.addFile = [vm](const std::filesystem::path& file) { vm->addStitchFrameURLs({file}); };
    list_ = new StitchFrameList(listState(*vm), std::move(listActions));
    // The stretch gives the list the height left over, which keeps the Clear and Stitch row at the
    // bottom of the card.
    stack->addWidget(list_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(kButtonRowSpacing);
    clear_ = new EditorButton(Style::glass, std::nullopt, {});
    connect(clear_, &QAbstractButton::clicked, this, [vm] { vm->clearStitchFrames(); });
    stitch_ = new EditorButton(Style::primary, VeskSymbol("rectangle.expand.vertical"), {});
    stitch_->setFullWidth(true);
    connect(stitch_, &QAbstractButton::clicked, this,
            [vm] { platform::startDetached(vm->runScrollingStitch(true), "stitch"); });
    // Without a stretch factor Clear keeps its natural width, and Stitch takes the rest of the
    // row.
    bottom->addWidget(clear_);
    bottom->addWidget(stitch_, 1);
    stack->addLayout(bottom);
    columns->addWidget(sidebar);

    StitchedPreviewPane::Actions previewActions;
    previewActions.copy = [vm] { vm->copyRenderedImageToClipboard(std::nullopt); };
    previewActions.edit = [vm] { vm->openStitchedInEditor(); };
    previewActions.save = [vm] { platform::startDetached(vm->exportCurrentImage(), "export-stitched"); };
    preview_ = new StitchedPreviewPane(previewState(*vm), std::move(previewActions));
    auto* previewCard = new VeskGlassCard(kCardPadding, kCardRadius, preview_);
    previewCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    columns->addWidget(previewCard, 1);

    using VM = GlimraStudioViewModel;
    // All these signals lead to the same full refresh. One user action may fire several of them;
    // the repeats cost little because the list and the pane drop a state equal to the one they
    // hold. A new view model property shown on this page needs its signal added here, or the page
    // goes stale.
    for (const auto signal : {&VM::languageChanged, &VM::stitchFramesChanged, &VM::isStitchingChanged,
                              &VM::isStitchDropTargetedChanged, &VM::stitchedImageChanged, &VM::stitchedPreviewChanged,
                              &VM::detectedStitchStepsChanged, &VM::untrustedStitchStepsChanged})
        connect(vm, signal, this, &ScrollingStitchView::refresh);
    // The buttons were made with empty labels, so this first call gives them their texts. It has
    // to come last, since refresh() dereferences every child widget.
    refresh();
}

// Rewrites the whole page from the view model without asking what changed, so it can run at any
// time after construction and in any order of signals.
void ScrollingStitchView::refresh() {
    using glimra::editor::setLabelText;
    using glimra::editor::text;
    const auto& vm = viewModel_;
    const VeskLanguage l = vm.language();
    const std::size_t count = vm.stitchFrames().size();
    setLabelText(*title_, text("Scrolling Capture", "Uzun Ekran Yakalama", l));
    setLabelText(*badge_, QString::number(count));
    setLabelText(*explanation_,
                 text("Select a scrollable area once with Live Region Scroll, or drop overlapping screenshots. Glimra "
                      "aligns & merges them seamlessly and copies straight for Ctrl+V.",
                      "Canlı Alan Kaydırma ile kaydırılabilir bölgeyi bir kez seçip kaydırarak kare alın veya örtüşen "
                      "görselleri bırakın. Glimra kusursuz birleştirip Ctrl+V için panoya kopyalar.",
                      l));
    live_->setLabel(text("Start Live Region Scroll Capture", "Canlı Alan Kaydırma Başlat", l));
    screen_->setLabel(text("+ Screen", "+ Ekran", l));
    import_->setLabel(text("Import", "İçe Aktar", l));
    clear_->setLabel(text("Clear", "Temizle", l));
    clear_->setEnabled(count > 0);
    stitch_->setLabel(vm.isStitching() ? text("Stitching…", "Birleştiriliyor…", l)
                                       : text("Stitch & Copy Ctrl+V", "Birleştir & Ctrl+V", l));
    // Needs two frames and no stitch under way: 1 frame gives a disabled button, 2 an enabled one,
    // and 2 during a stitch a disabled one again, so a second run can't be started from here.
    stitch_->setEnabled(count >= kMinimumFramesToStitch && !vm.isStitching());
    list_->setState(listState(vm));
    preview_->setState(previewState(vm));
}
