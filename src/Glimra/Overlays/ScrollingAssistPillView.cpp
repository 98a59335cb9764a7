/*
 * Builds a pill with a frame count and three buttons, and redraws it from a ScrollingHUDState. The
 * constructor creates the widgets with empty texts and ends with setState(), which fills them in;
 * later changes take the same path. Clicks go out through the callbacks and do not alter the pill
 * themselves, so the owner must pass a new state to show their effect.
 */
#include "Glimra/Overlays/ScrollingAssistPillView.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "VeskKit/Localization/VeskCount.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

using namespace glimra::overlays;

namespace {

constexpr int kSpinnerPoints = 11;

QString say(const ScrollingHUDState& s, const char* en, const char* turkish) {
    return QString::fromStdString(vesk::veskText(en, turkish, s.language));
}

} // namespace

ScrollingAssistPillView::ScrollingAssistPillView(const ScrollingHUDState& state, QWidget* parent)
    : GlassBackdrop(-1, rgba(0.1, 0.05, 0.09, 0.95), accent(0.5), 1.2, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(
        VeskIconRegistry::shared().pixmap(VeskSymbol("rectangle.expand.vertical"), 15, devicePixelRatioF(), accent()));
    count_ = makeLabel({}, vesk::font(12, QFont::Bold), Qt::white);

    ButtonLook captureLook;
    captureLook.background = rgba(1, 1, 1, 0.14);
    captureLook.padX = 10;
    captureLook.padY = 6;
    captureLook.iconPoints = 11;
    capture_ = makeButton({}, VeskSymbol("camera.viewfinder"), captureLook);

    // Kept as a member because setState() needs its colour, padding and icon size to swap the
    // symbol and the spinner.
    stitchLook_ = captureLook;
    stitchLook_.background = rgba(1, 1, 1, 0.95);
    stitchLook_.foreground = rgba(0, 0, 0, 0.9);
    stitchLook_.weight = QFont::Bold;
    stitchLook_.padX = 11;
    stitch_ = makeButton({}, VeskSymbol("checkmark.seal.fill"), stitchLook_);
    // A child of the button but in no layout, so it moves with the button and setState() has to
    // place it by hand.
    spinner_ = new VeskSpinner(kSpinnerPoints, stitch_);
    spinner_->setColor(stitchLook_.foreground);
    spinner_->hide();

    ButtonLook cancelLook;
    cancelLook.padX = 0;
    cancelLook.padY = 0;
    cancelLook.iconPoints = 15;
    cancelLook.foreground = VeskGlassTokens::textSecondary();
    cancel_ = makeButton({}, VeskSymbol("xmark.circle.fill"), cancelLook);

    // The callbacks are looked up at click time, so they may be assigned after construction; an
    // unset one makes the click do nothing.
    connect(capture_, &QPushButton::clicked, this, [this] {
        if (onCaptureNext) onCaptureNext();
    });
    connect(stitch_, &QPushButton::clicked, this, [this] {
        if (onFinish) onFinish();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onCancel) onCancel();
    });
    row->addWidget(icon);
    row->addWidget(count_);
    row->addStretch(1);
    row->addWidget(capture_);
    row->addWidget(stitch_);
    row->addWidget(cancel_);
    // Must come last, since it touches the count, the buttons and the spinner created above.
    setState(state);
}

void ScrollingAssistPillView::setState(const ScrollingHUDState& s) {
    const std::string counted = vesk::englishCount(s.capturedCount, "frame", "frames");
    count_->setText(say(s, counted.c_str(), (std::to_string(s.capturedCount) + " kare").c_str()));
    setButtonText(*capture_, say(s, "+ Capture", "+ Kare Al"));
    setButtonText(*stitch_, say(s, "Stitch & Copy Ctrl+V", "Birleştir & Ctrl+V"));
    capture_->setEnabled(!s.isStitching);
    // Stitching needs at least two frames: with 1 the button is disabled, with 2 it is enabled
    // until stitching starts.
    stitch_->setEnabled(s.capturedCount >= 2 && !s.isStitching);
    if (s.isStitching) {
        // The spinner takes the symbol's place; an empty symbol keeps the room.
        QPixmap blank(stitchLook_.iconPoints, stitchLook_.iconPoints);
        // A new pixmap's contents are undefined until it is filled.
        blank.fill(Qt::transparent);
        stitch_->setIcon(QIcon(blank));
        // The size hint already reflects the text set above, even if the layout has not run. With
        // a hint 31 high, the 11-point spinner sits at y 10.
        spinner_->move(stitchLook_.padX + 1, (stitch_->sizeHint().height() - kSpinnerPoints) / 2);
        spinner_->show();
        spinner_->start();
    } else {
        setButtonSymbol(*stitch_, VeskSymbol("checkmark.seal.fill"), stitchLook_.foreground, stitchLook_.iconPoints);
        spinner_->stop();
        spinner_->hide();
    }
}
