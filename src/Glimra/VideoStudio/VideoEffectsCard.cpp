/*
 * Shows two overlay toggles with their event counts and hands each click to the owner's callback.
 * A click alone asks for no preview refresh: that happens in setState, when a later state differs
 * from the stored one in either flag. state_ holds that last snapshot and is empty until the first
 * setState after construction.
 */
#include "Glimra/VideoStudio/VideoEffectsCard.hpp"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

using namespace glimra::videostudio;

VideoEffectsCard::VideoEffectsCard(VeskLanguage language, Actions actions, QWidget* parent)
    : QWidget(parent), language_(language), actions_(std::move(actions)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = makeCard(14, 14, 9);
    outer->addWidget(card);
    card->contentLayout()->addWidget(makeCardHeader(
        VeskSymbol("cursorarrow.click.2"), text("Motion & HUD Overlays", "Hareket & Kısayol Katmanı", language)));
    const auto toggle = [&](VeskToggle*& target, const std::function<void(bool)>& write) {
        target = new VeskToggle;
        target->setCheckable(true);
        target->setAccent(accentColor());
        target->setFont(vesk::font(VeskTextStyle::caption));
        // Uses clicked, which setChecked does not emit, so a state pushed in by setState is not
        // written back as a user's edit.
        connect(target, &QAbstractButton::clicked, this, [write](bool on) {
            if (write) write(on);
        });
        card->contentLayout()->addWidget(target);
    };
    toggle(ripples_, actions_.setShowClickRipples);
    toggle(keystrokes_, actions_.setShowKeystrokeHUD);
    setState(State{});
    // Drops the defaults stored by the call above, so the first real state has nothing to differ
    // from and asks for no refresh.
    state_.reset();
}

void VideoEffectsCard::setState(const State& state) {
    // Has to be worked out before state_ is overwritten. The counts are left out: going from 3 to
    // 4 clicks changes a label only.
    const bool changed = state_ && (state_->showClickRipples != state.showClickRipples ||
                                    state_->showKeystrokeHUD != state.showKeystrokeHUD);
    state_ = state;
    const QString clicks = QString::number(state.clickCount);
    const QString keys = QString::number(state.keystrokeCount);
    ripples_->setText(text(QStringLiteral("Click Ripple Rings (") + clicks + u')',
                           QStringLiteral("Tıklama Halkaları (") + clicks + u')', language_));
    keystrokes_->setText(text(QStringLiteral("Keystroke Shortcut Pill (") + keys + u')',
                              QStringLiteral("Kısayol Tuşu Göstergesi (") + keys + u')', language_));
    {
        const QSignalBlocker a(ripples_), b(keystrokes_);
        ripples_->setChecked(state.showClickRipples);
        keystrokes_->setChecked(state.showKeystrokeHUD);
    }
    if (changed && actions_.refreshPreview) actions_.refreshPreview();
}
