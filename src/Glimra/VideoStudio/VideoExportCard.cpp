/*
 * Builds a column of codec and resolution pickers, a progress block and four export buttons, then
 * keeps them in step with the State snapshots passed to setState. User input goes the other way,
 * through the callbacks in Actions, and an empty callback is skipped. The card stores no state of
 * its own: a pick or a click only calls out, and progress, button states and the GIF label change
 * when the owner sends the next snapshot.
 */
#include "Glimra/VideoStudio/VideoExportCard.hpp"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

using namespace glimra::videostudio;

namespace {

constexpr int kCodecPickerWidth = 136;
constexpr int kResolutionPickerWidth = 156;
// The bar counts in thousandths, so a progress of 0.25 sets it to 250.
constexpr int kProgressSteps = 1000;

// Writes a colour for a style sheet, with alpha as a fraction of three decimals: white at alpha
// 128 of 255 becomes rgba(255,255,255,0.502).
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

} // namespace

VideoExportCard::VideoExportCard(VeskLanguage language, Actions actions, QWidget* parent)
    : QWidget(parent), language_(language), actions_(std::move(actions)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = makeCard(14, 14, 9);
    outer->addWidget(card);
    auto* layout = card->contentLayout();
    layout->addWidget(makeCardHeader(VeskSymbol("film.stack"),
                                     text("Export & Ctrl+V Share", "Dışa Aktar & Ctrl+V Paylaş", language)));

    codec_ = new VeskSegmentedPicker({QStringLiteral("H.264"), QStringLiteral("HEVC")});
    codec_->setFixedWidth(kCodecPickerWidth);
    // The picked index goes straight into kCodecSegments, so the labels above must keep that
    // table's order. at() throws if the table has no entry for the index.
    codec_->onSelect = [this](int i) {
        if (actions_.setCodec) actions_.setCodec(kCodecSegments.at(std::size_t(i)));
    };
    layout->addWidget(makeSettingRow(makeCaption(QStringLiteral("Codec")), codec_));
    resolution_ = new VeskSegmentedPicker({QStringLiteral("720p"), QStringLiteral("1080p"), QStringLiteral("4K")});
    resolution_->setFixedWidth(kResolutionPickerWidth);
    // Same rule as for the codec: the three labels must line up with kMaxDimensionSegments.
    resolution_->onSelect = [this](int i) {
        if (actions_.setMaxDimension) actions_.setMaxDimension(kMaxDimensionSegments.at(std::size_t(i)));
    };
    layout->addWidget(makeSettingRow(makeCaption(text("Resolution", "Çözünürlük", language)), resolution_));

    // Groups the percent row and the bar under one widget, so setState shows or hides both with a
    // single call.
    progressBlock_ = new QWidget;
    auto* progressLayout = new QVBoxLayout(progressBlock_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(5);
    percent_ = makeLabel({}, digitsFont(VeskTextStyle::caption), VeskGlassTokens::textPrimary());
    progressLayout->addWidget(
        makeSettingRow(makeLabel(text("Rendering…", "İşleniyor…", language),
                                 vesk::font(VeskTextStyle::caption, QFont::DemiBold), VeskGlassTokens::textPrimary()),
                       percent_));
    bar_ = new QProgressBar;
    bar_->setRange(0, kProgressSteps);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(4);
    bar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    bar_->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 2px; background: %1; }"
                                       "QProgressBar::chunk { border-radius: 2px; background: %2; }")
                            .arg(css(VeskGlassTokens::surface3()), css(accentColor())));
    progressLayout->addWidget(bar_);
    layout->addWidget(progressBlock_);

    // Captures the constructor's locals by reference, so it must not outlive the constructor. The
    // click handler it connects does, and therefore holds its own copy of the action.
    const auto button = [&](const char* symbol, const QString& title, const std::function<void()>& action) {
        auto* result =
            new VeskGlassSymbolButton(VeskSymbol(symbol), title, vesk::font(VeskTextStyle::caption, QFont::Medium));
        result->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        result->setCursor(Qt::PointingHandCursor);
        connect(result, &QAbstractButton::clicked, this, [action] {
            if (action) action();
        });
        layout->addWidget(result);
        return result;
    };
    mp4_ = button("film.stack", text("Export Cinematic MP4", "Sinematik MP4 Aktar", language), actions_.exportMP4);
    mp4_->setProminent(accentColor());
    quickGIF_ = button("bolt.circle.fill", text("Quick GIF → Copy Ctrl+V", "Hızlı GIF → Ctrl+V Kopyala", language),
                       actions_.quickGIF);
    // Has no title here because the text contains the frame rate, which setState fills in.
    saveGIF_ = button("sparkles.rectangle.stack", {}, actions_.saveGIF);
    copy_ =
        button("doc.on.clipboard", text("Copy Video File for Ctrl+V", "Video Dosyasını Ctrl+V için Kopyala", language),
               actions_.copyVideoFile);
    // Comes last because setState touches the pickers, the progress widgets and all four buttons,
    // which must exist by then.
    setState(State{});
}

void VideoExportCard::setState(const State& state) {
    // A codec or size that is missing from its table gives no index instead of a nearby segment.
    codec_->setSelectedIndex(codecSegmentIndex(state.codec));
    resolution_->setSelectedIndex(segmentIndex(kMaxDimensionSegments, state.maxDimension));
    progressBlock_->setVisible(state.isExporting);
    percent_->setText(exportPercentText(state.progress));
    // NaN and infinity count as no progress. Without the check NaN would pass through clamp, and
    // converting it to int is undefined. Finite values outside 0 to 1 are clamped, so 1.2 fills
    // the bar at 1000.
    const double fraction = std::isfinite(state.progress) ? std::clamp(state.progress, 0.0, 1.0) : 0.0;
    bar_->setValue(static_cast<int>(fraction * kProgressSteps));
    const QString fps = QString::number(state.gifFPS);
    saveGIF_->setText(text(QStringLiteral("Save Animated GIF (") + fps + QStringLiteral("fps)…"),
                           QStringLiteral("Animasyonlu GIF Kaydet (") + fps + QStringLiteral("fps)…"), language_));
    // With a video loaded and an export running this is false, so both GIF buttons and the MP4
    // button are off while the copy button stays on.
    const bool canExport = state.hasVideo && !state.isExporting;
    mp4_->setEnabled(canExport);
    quickGIF_->setEnabled(canExport);
    saveGIF_->setEnabled(canExport);
    copy_->setEnabled(state.hasVideo);
}
