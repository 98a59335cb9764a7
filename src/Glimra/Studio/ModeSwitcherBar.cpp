/*
 * Builds the row of mode tabs with a status area at its end and keeps both in step with the view
 * model. A click only writes to the view model; the active tab changes when modeChanged brings
 * updateTabs round. The status is redrawn by updateStatus, which takes kind and wording from
 * modeSwitcherStatus and adds colours, font and symbol. Both update methods run once at the end of
 * the constructor, because the signals report later changes only.
 */
#include "Glimra/Studio/ModeSwitcherBar.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "Glimra/Studio/ModeSwitcherModel.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

using glimra::studio::ModeStatusKind;

namespace {

VeskSymbol tabSymbol(StudioMode mode) {
    switch (mode) {
    case StudioMode::screenshotEditor: return VeskSymbol("wand.and.stars");
    case StudioMode::videoStudio: return VeskSymbol("video.badge.waveform");
    case StudioMode::scrollingStitch: return VeskSymbol("rectangle.expand.vertical");
    case StudioMode::history: return VeskSymbol("clock.arrow.circlepath");
    case StudioMode::settings: return VeskSymbol("gearshape.fill");
    }
    // Reached only by a value outside the enumeration, which borrows the screenshot editor's
    // symbol.
    return VeskSymbol("wand.and.stars");
}

} // namespace

ModeSwitcherBar::ModeSwitcherBar(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const StudioMode mode : platform::allCases<StudioMode>()) {
        // Made without a title; updateTabs fills it in for the current language.
        auto* tab = new VeskGlassButton(QString(), false);
        tab->setSymbol(tabSymbol(mode));
        // Runs on every click, also on the tab that is already current, so clicking History or
        // Settings again reads its data afresh. The mode is set before the reading starts.
        connect(tab, &QAbstractButton::clicked, this, [this, mode] {
            viewModel_.setMode(mode);
            if (mode == StudioMode::settings) viewModel_.refreshPermissionStatus();
            if (mode == StudioMode::history) viewModel_.setHistoryEntries(viewModel_.historyStore().loadEntries());
        });
        // Tabs are stored in the order of allCases; updateTabs pairs them with the modes by index.
        tabs_.push_back(tab);
        row->addWidget(tab);
    }
    // Takes up the spare width and so pushes the status to the trailing edge.
    row->addStretch(1);
    status_ = new QWidget;
    auto* status = new QHBoxLayout(status_);
    status->setContentsMargins(10, 5, 10, 5);
    status->setSpacing(6);
    statusSymbol_ = new QLabel;
    statusSymbol_->setFixedSize(12, 12);
    status->addWidget(statusSymbol_);
    statusText_ = new QLabel;
    // A clipboard summary may contain markup; as plain text it is shown literally and not
    // rendered.
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setObjectName(QStringLiteral("status"));
    status->addWidget(statusText_);
    row->addWidget(status_);

    connect(&viewModel_, &GlimraStudioViewModel::modeChanged, this, &ModeSwitcherBar::updateTabs);
    connect(&viewModel_, &GlimraStudioViewModel::languageChanged, this, [this] {
        updateTabs();
        updateStatus();
    });
    // These are the inputs of modeSwitcherStatus apart from the language, which is handled above.
    // The braces need one common type, so the signals listed here must share a signature.
    for (auto signal :
         {&GlimraStudioViewModel::isRecordingChanged, &GlimraStudioViewModel::isRecordingPausedChanged,
          &GlimraStudioViewModel::recordingConfigChanged, &GlimraStudioViewModel::lastClipboardSummaryChanged}) {
        connect(&viewModel_, signal, this, &ModeSwitcherBar::updateStatus);
    }
    updateTabs();
    updateStatus();
}

void ModeSwitcherBar::updateTabs() {
    const auto& modes = platform::allCases<StudioMode>();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const QString title = QString::fromStdString(glimra::title(modes[i], viewModel_.language()));
        if (tabs_[i]->text() != title) tabs_[i]->setText(title);
        // Set on each tab in turn, so the pass that lights the new tab also turns off the old one.
        tabs_[i]->setActive(modes[i] == viewModel_.mode());
    }
}

// Starts from the look of the hint (no pill, no symbol, muted text) and lets the other kinds
// override it. Each call sets the whole look again, so nothing of the previous kind lingers.
void ModeSwitcherBar::updateStatus() {
    const auto status = glimra::studio::modeSwitcherStatus(viewModel_.isRecording(), viewModel_.isRecordingPaused(),
                                                           viewModel_.recordingConfig().fps,
                                                           viewModel_.lastClipboardSummary(), viewModel_.language());
    QString text = status.text;
    QColor pill = Qt::transparent;
    std::optional<VeskSymbol> symbol;
    QColor symbolColour;
    QFont font = vesk::font(VeskTextStyle::caption2);
    QColor textColour = VeskGlassTokens::textMuted();
    switch (status.kind) {
    case ModeStatusKind::recording:
    case ModeStatusKind::paused:
        symbol = VeskSymbol("waveform.circle.fill");
        // Recording and paused share the red pill and the symbol; only the symbol's colour tells
        // them apart.
        symbolColour = status.kind == ModeStatusKind::paused ? VeskGlassTokens::warning() : VeskGlassTokens::danger();
        pill = VeskGlassTokens::danger();
        pill.setAlphaF(0.22f);
        font = vesk::font(VeskTextStyle::caption, QFont::DemiBold);
        textColour = VeskGlassTokens::textPrimary();
        break;
    case ModeStatusKind::clipboard:
        symbol = VeskSymbol("checkmark.circle.fill");
        symbolColour = VeskGlassTokens::success();
        pill = VeskGlassTokens::success();
        pill.setAlphaF(0.14f);
        font = vesk::font(VeskTextStyle::caption2, QFont::DemiBold);
        textColour = VeskGlassTokens::textPrimary();
        text = statusText_->fontMetrics().elidedText(text, Qt::ElideRight, 360);
        break;
    case ModeStatusKind::hint: break;
    }
    // A hidden label takes no room in the layout, so the hint starts without a gap.
    statusSymbol_->setVisible(symbol.has_value());
    if (symbol) statusSymbol_->setPixmap(VeskIconRegistry::shared().pixmap(*symbol, 12, 2.0, symbolColour));
    statusText_->setFont(font);
    // The form with alpha keeps a translucent text colour translucent. This replaces the whole
    // sheet, so the part appended below does not pile up from call to call.
    statusText_->setStyleSheet(QStringLiteral("color: %1;").arg(textColour.name(QColor::HexArgb)));
    if (statusText_->text() != text) statusText_->setText(text);
    // An empty sheet removes the pill of an earlier state. Otherwise alpha is written as a
    // fraction with two decimals, such as 0.22 for a recording.
    status_->setStyleSheet(pill.alpha() == 0 ? QString()
                                             : QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 11px;")
                                                   .arg(pill.red())
                                                   .arg(pill.green())
                                                   .arg(pill.blue())
                                                   .arg(pill.alphaF(), 0, 'f', 2));
    // A sheet without a selector also applies to child widgets; the labels would paint the pill's
    // tint a second time over it.
    statusText_->setStyleSheet(statusText_->styleSheet() + QStringLiteral(" background: transparent;"));
    statusSymbol_->setStyleSheet(QStringLiteral("background: transparent;"));
}
