/*
 * Builds the whole status card once, in the constructor, from the StripLook that stripLook()
 * derives from the banner. Everything after that reads look_ alone, and no method changes the
 * widgets later, so showing a changed banner takes a new strip. The parts run left to right:
 * spinner or glyph, a text column that takes the spare width, then the optional progress bar and
 * dismiss button. paintEvent() draws the plate behind them with the border colour from the same
 * look.
 */
#include "Glimra/Studio/ActionFeedbackStrip.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Foundation/VeskPlainText.hpp"
#include "VeskKitUI/Foundation/VeskStableDigits.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

// Alpha goes in as a fraction with two decimals, so opaque white becomes "color:
// rgba(255,255,255,1.00);".
QString colourCSS(const QColor& colour) {
    return QStringLiteral("color: rgba(%1,%2,%3,%4);")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 2);
}

// Plain text format stops Qt from guessing at rich text, so a title containing "<b>" shows those
// characters as they are. The label starts without a parent; it gets one when its layout is
// attached below the strip's own row.
QLabel* plain(const QString& text, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(colourCSS(colour));
    return label;
}

QLabel* symbol(VeskSymbol name, int size, const QColor& colour) {
    auto* label = new QLabel;
    label->setPixmap(VeskIconRegistry::shared().pixmap(name, size, 2.0, colour));
    label->setFixedSize(size, size);
    return label;
}

// Drawn by the style sheet alone; the style's hint would ask for a text line.
class SlimProgressBar : public QProgressBar {
public:
    QSize sizeHint() const override { return {90, 6}; }
    QSize minimumSizeHint() const override { return {90, 6}; }
};

} // namespace

ActionFeedbackStrip::ActionFeedbackStrip(ActionFeedbackBanner banner, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), look_(glimra::studio::stripLook(banner)), onDismiss_(std::move(onDismiss)) {
    const QColor accent = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    // The glyph is dereferenced unchecked. That holds because stripLook() fills it in exactly the
    // branch that leaves showsSpinner false; a new state must set one or the other.
    if (look_.showsSpinner) {
        row->addWidget(new VeskSpinner(16));
    } else {
        row->addWidget(symbol(*look_.glyph, 14, look_.glyphColour));
    }

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    auto* headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(8);
    auto* headline = plain(look_.headline, vesk::font(12, QFont::DemiBold), VeskGlassTokens::textPrimary());
    headline->setObjectName(QStringLiteral("headline"));
    headline->setWordWrap(true);
    // Wrapping is capped at two lines: with a line spacing of 15 the label may grow to 30 pixels,
    // and a third line is not shown.
    headline->setMaximumHeight(headline->fontMetrics().lineSpacing() * 2);
    headlineRow->addWidget(headline, 1);
    if (!look_.time.isEmpty()) {
        auto* time = plain(look_.time, vesk::font(VeskTextStyle::caption2), VeskGlassTokens::textMuted());
        time->setObjectName(QStringLiteral("time"));
        vesk::setStableDigitsText(time, look_.time);
        headlineRow->addWidget(time);
    }
    text->addLayout(headlineRow);
    if (!look_.detail.isEmpty()) {
        auto* detail = plain(QString(), vesk::font(VeskTextStyle::caption2), VeskGlassTokens::textSecondary());
        detail->setObjectName(QStringLiteral("detail"));
        // The label is created empty because the cut needs the metrics of the font it really uses.
        // The width is a fixed 600 pixels, not the strip's current one, and the tooltip keeps the
        // whole text.
        detail->setText(detail->fontMetrics().elidedText(look_.detail, Qt::ElideRight, 600));
        detail->setToolTip(vesk::plainToolTip(look_.detail));
        text->addWidget(detail);
    }
    if (!look_.steps.empty()) {
        auto* steps = new QHBoxLayout;
        steps->setSpacing(10);
        const QFont chipFont = vesk::font(10.5);
        for (const auto& step : look_.steps) {
            auto* chip = new QHBoxLayout;
            chip->setSpacing(4);
            chip->addWidget(symbol(step.symbol, 11, step.colour));
            chip->addWidget(plain(step.title, chipFont, VeskGlassTokens::textSecondary()));
            if (!step.duration.isEmpty()) chip->addWidget(plain(step.duration, chipFont, VeskGlassTokens::textMuted()));
            steps->addLayout(chip);
        }
        // The trailing stretch takes the leftover width, so the chips stay packed to the left.
        steps->addStretch(1);
        text->addLayout(steps);
    }
    row->addLayout(text, 1);

    // progress_ stays null when the look carries no progress, so users of progressBar() must check
    // it.
    if (look_.progress) {
        progress_ = new SlimProgressBar;
        progress_->setRange(0, 1000);
        // Progress is a fraction: 0.25 becomes 250 of 1000, and 1.2 is clamped to 1000 first.
        progress_->setValue(static_cast<int>(std::clamp(*look_.progress, 0.0, 1.0) * 1000));
        progress_->setTextVisible(false);
        progress_->setFixedSize(90, 6);
        progress_->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,255,255,0.14); border: none;"
                                                " border-radius: 3px; } QProgressBar::chunk { background: %1;"
                                                " border-radius: 3px; }")
                                     .arg(accent.name()));
        row->addWidget(progress_);
    }
    if (look_.showsDismiss) {
        auto* dismiss = new QToolButton;
        dismiss->setAutoRaise(true);
        dismiss->setIcon(
            QIcon(VeskIconRegistry::shared().pixmap(VeskSymbol("xmark"), 11, 2.0, VeskGlassTokens::textMuted())));
        dismiss->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        // A click only calls the callback; hiding or deleting the strip is up to the owner. The
        // check matters because calling an empty std::function throws.
        connect(dismiss, &QToolButton::clicked, this, [this] {
            if (onDismiss_) onDismiss_();
        });
        dismiss_ = dismiss;
        row->addWidget(dismiss);
    }
}

void ActionFeedbackStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    vesk::paintGlassPlate(painter, QRectF(rect()), 11, VeskGlassTokens::surface2(), look_.border);
}
