/*
 * Supplies widget factories and two sliders for the cards. The factories return widgets without a
 * parent, which the caller must place in a layout or otherwise own. VideoRangeSlider translates
 * between a real value and a knob position from 0 to 1000; VideoValueSlider wraps it and keeps a
 * text label in step. User moves travel from the inner slider outwards through the onChange
 * callbacks, while setValue travels inwards.
 */
#include "Glimra/VideoStudio/VideoCardParts.hpp"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Feedback/VeskFeedbackLabels.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr int kSliderSteps = 1000;
constexpr int kHeaderSymbolPixels = 15;
constexpr qreal kHeaderFontPoints = 13;

} // namespace

namespace glimra::videostudio {

QString text(const char* en, const char* tr, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText(en, tr, language));
}

QString text(const QString& en, const QString& tr, VeskLanguage language) {
    // Both conversions use UTF-8, so letters outside ASCII survive the round trip.
    return QString::fromStdString(vesk::veskText(en.toStdString(), tr.toStdString(), language));
}

QColor accentColor() { return VeskProductPalette(VeskProductPalette::deepCrimson).accentColor(); }

// Channels run from 0 to 255 but alpha is a fraction with two decimals: opaque red gives "color:
// rgba(255,0,0,1.00);".
QString colourCSS(const QColor& colour) {
    return QStringLiteral("color: rgba(%1,%2,%3,%4);")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 2);
}

QFont digitsFont(VeskTextStyle style, QFont::Weight weight) { return vesk::monospaced(vesk::font(style, weight)); }

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(text);
    // Keeps Qt from reading markup into a text that happens to contain angle brackets.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(colourCSS(colour));
    return label;
}

QLabel* makeCaption(const QString& text, bool smaller) {
    return makeLabel(text, vesk::font(smaller ? VeskTextStyle::caption2 : VeskTextStyle::caption),
                     VeskGlassTokens::textSecondary());
}

QWidget* makeCardHeader(VeskSymbol symbol, const QString& title) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new QLabel;
    // No screen is known yet, so the symbol is rendered at a fixed ratio of 2.0; the fixed label
    // size below holds it to 15 logical pixels.
    icon->setPixmap(
        VeskIconRegistry::shared().pixmap(symbol, kHeaderSymbolPixels, 2.0, VeskGlassTokens::textPrimary()));
    icon->setFixedSize(kHeaderSymbolPixels, kHeaderSymbolPixels);
    layout->addWidget(icon);
    layout->addWidget(makeLabel(title, vesk::font(kHeaderFontPoints, QFont::DemiBold), VeskGlassTokens::textPrimary()),
                      1);
    return row;
}

VeskGlassCard* makeCard(qreal padding, qreal cornerRadius, int spacing) {
    auto* card = new VeskGlassCard(padding, cornerRadius);
    card->contentLayout()->setSpacing(spacing);
    card->contentLayout()->setAlignment(Qt::AlignTop);
    // Fills the column's width but grows no taller than its content asks for.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return card;
}

// Adding both widgets to the layout makes the row their parent, so they are deleted with it.
QWidget* makeSettingRow(QWidget* caption, QWidget* control) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addStretch(1);
    layout->addWidget(control);
    return row;
}

} // namespace glimra::videostudio

using glimra::videostudio::SliderRange;

VideoRangeSlider::VideoRangeSlider(const SliderRange& range, QWidget* parent)
    : QWidget(parent), range_(range), slider_(new VeskSlider(0, kSliderSteps, 1, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider_);
    slider_->onUserChange = [this](double position) {
        // Position 500 in a range from 0.5 to 2.5 gives 1.5. The value is stored before the
        // callback, so value() is already current inside it.
        value_ = range_.minimum + (range_.maximum - range_.minimum) * position / kSliderSteps;
        if (onChange) onChange(value_);
    };
}

void VideoRangeSlider::setRange(const SliderRange& range) {
    range_ = range;
    // value_ was kept unclamped, so it can come back into view: 12 sits at the end of 0 to 10,
    // then at position 600 once the range is 0 to 20.
    setValue(value_);
}

void VideoRangeSlider::setValue(double value) {
    value_ = value;
    const double span = range_.maximum - range_.minimum;
    // An empty or reversed range puts the knob at 0 instead of dividing by zero.
    const double position = span > 0 ? (value - range_.minimum) / span * kSliderSteps : 0;
    // NaN would pass through clamp unchanged, hence the separate finite check.
    slider_->setRealValue(std::isfinite(position) ? std::clamp(position, 0.0, double(kSliderSteps)) : 0);
}

double VideoRangeSlider::value() const { return value_; }

// setStyleSheet replaces the whole sheet, so the existing text is repeated in front to keep the
// other rules.
void VideoRangeSlider::setTint(const QColor& colour) {
    // A later rule of the same selector wins over the kit's accent.
    slider_->setStyleSheet(slider_->styleSheet() +
                           QStringLiteral(" QSlider::sub-page:horizontal { background: rgba(%1,%2,%3,%4); }")
                               .arg(colour.red())
                               .arg(colour.green())
                               .arg(colour.blue())
                               .arg(colour.alphaF(), 0, 'f', 3));
}

bool VideoRangeSlider::isDragging() const { return slider_->isSliderDown(); }

// Unlike setValue, this rounds to a whole step and leaves value_ to be set by the slider's report.
// In a range from 0 to 3, the value 1 becomes step 333, which maps back to 0.999.
void VideoRangeSlider::moveTo(double value) {
    const double span = range_.maximum - range_.minimum;
    const double position = span > 0 ? (value - range_.minimum) / span * kSliderSteps : 0;
    slider_->setValue(static_cast<int>(std::lround(std::clamp(position, 0.0, double(kSliderSteps)))));
}

// The format pointer is stored, not copied, so the string must live as long as the widget; a
// literal does.
VideoValueSlider::VideoValueSlider(const QString& title, const char* format, const SliderRange& range, QWidget* parent)
    : QWidget(parent), format_(format) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    value_ = glimra::videostudio::makeLabel({}, glimra::videostudio::digitsFont(VeskTextStyle::caption),
                                            VeskGlassTokens::textPrimary());
    value_->setObjectName(QStringLiteral("value"));
    layout->addWidget(glimra::videostudio::makeSettingRow(glimra::videostudio::makeCaption(title), value_));
    slider_ = new VideoRangeSlider(range);
    layout->addWidget(slider_);
    slider_->onChange = [this](double v) {
        // The label is updated first, so it already shows the new value when the owner's callback
        // runs.
        value_->setText(glimra::videostudio::formatValue(format_, v));
        if (onChange) onChange(v);
    };
}

void VideoValueSlider::setValue(double value) {
    value_->setText(glimra::videostudio::formatValue(format_, value));
    // During a drag only the label follows; moving the knob as well would pull it away from the
    // user's pointer.
    if (!slider_->isDragging()) slider_->setValue(value);
}
