/*
 * Builds the countdown's pill, a column with the large number, the caption and a small Esc button.
 * The view keeps no time itself: its owner passes in a new state for each second, and a click on
 * the button is only reported through onCancel.
 */
#include "Glimra/Overlays/CountdownPillView.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

using namespace glimra::overlays;

CountdownPillView::CountdownPillView(const CountdownUIState& state, QWidget* parent)
    : GlassBackdrop(20, rgba(0.11, 0.05, 0.09, 0.92), accent(0.6), 1.5, parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    column->setContentsMargins(8, 8, 8, 8);
    column->setAlignment(Qt::AlignCenter);
    number_ = makeLabel({}, vesk::font(46, QFont::Bold), Qt::white);
    number_->setAlignment(Qt::AlignCenter);
    label_ = makeLabel({}, vesk::font(VeskTextStyle::caption, QFont::DemiBold), VeskGlassTokens::textSecondary());
    label_->setAlignment(Qt::AlignCenter);
    ButtonLook look;
    look.foreground = VeskGlassTokens::textMuted();
    look.fontPoints = vesk::pixelSize(VeskTextStyle::caption2);
    look.padX = 4;
    look.padY = 0;
    auto* esc = makeButton(QStringLiteral("Esc"), std::nullopt, look);
    // The handler is looked up at the click, so the owner can set it after construction; while it
    // is empty a click does nothing.
    connect(esc, &QPushButton::clicked, this, [this] {
        if (onCancel) onCancel();
    });
    column->addWidget(number_);
    column->addWidget(label_);
    column->addWidget(esc, 0, Qt::AlignHCenter);
    // The labels are created empty and filled here, so this call must follow their creation.
    setState(state);
}

void CountdownPillView::setState(const CountdownUIState& state) {
    number_->setText(QString::number(state.remainingSeconds));
    label_->setText(QString::fromStdString(state.label));
}
