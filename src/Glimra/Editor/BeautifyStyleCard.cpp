/*
 * Shows one beautify style as a card of controls and keeps its own copy of that style. User input
 * goes through edit, which changes a copy, compares it with the current style, stores and redraws
 * it, and only then calls the owner. Values from the owner come in through setStyle and
 * setLanguage, which store and redraw without reporting. Both directions meet in apply, the one
 * place that writes the style into the widgets. The buttons and text fields are connected to
 * signals that Qt sends for user actions and not for setChecked or setText, so a redraw does not
 * start another edit.
 */
#include "Glimra/Editor/BeautifyStyleCard.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/EditorValueTexts.hpp"
#include "Glimra/Studio/StudioPalette.hpp"
#include "GlimraViewModel/Editor/BeautifySwatches.hpp"
#include "Platform/EnumTable.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr qreal kCardPadding = 14;
constexpr qreal kCardRadius = 14;
constexpr int kStackSpacing = 11;
constexpr int kSectionSpacing = 6;
constexpr int kAspectSpacing = 4;
constexpr int kSliderRowSpacing = 3;
constexpr int kPresetColumns = 6;
constexpr int kPresetHeight = 24;
constexpr qreal kPresetRadius = 6;
// The upper ends of the three sliders, which all start at 0.
constexpr double kPaddingMaximum = 160;
constexpr double kCornerMaximum = 48;
constexpr double kShadowMaximum = 60;
// Continuous sliders: a step far below what a pointer can resolve.
constexpr double kSliderSteps = 2000;

// Fixed notation with three decimals keeps a very small alpha from being written with an exponent.
// White at 8 percent gives rgba(255,255,255,0.080).
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Captions and value labels are created empty; apply fills them in for the current language and
// style.
QLabel* caption() {
    auto* label = new QLabel;
    label->setFont(vesk::font(VeskTextStyle::caption));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(VeskGlassTokens::textSecondary())));
    return label;
}

QLabel* valueLabel() {
    auto* label = new QLabel;
    QFont font = vesk::font(VeskTextStyle::caption);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(VeskGlassTokens::textPrimary())));
    return label;
}

QCheckBox* checkBox() {
    auto* box = new QCheckBox;
    box->setFont(vesk::font(VeskTextStyle::caption));
    // The studio's roles set on the box itself: the style draws its mark
    // from them, and a box polished before it joins the studio would
    // otherwise keep the desktop's (a light mark on a light box).
    QPalette palette = StudioPalette::make();
    // Only the active and inactive groups get the secondary text colour, so a disabled box keeps
    // the disabled colour of the studio palette.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, VeskGlassTokens::textSecondary());
    box->setPalette(palette);
    return box;
}

// setText moves the caret to the end even when the text is the same. Since each keystroke leads
// back into apply, skipping equal text is what lets the user type in the middle of a word.
void setTextKeepingCaret(QLineEdit& field, const QString& text) {
    if (field.text() != text) field.setText(text);
}

// One backdrop preset: its gradient (or the transparent look) with a border
// that marks the selected preset.
class PresetCell : public QAbstractButton {
public:
    explicit PresetCell(BeautifyGradientPreset preset) : preset_(preset) {
        setFixedHeight(kPresetHeight);
        // A small minimum with an expanding width lets the columns share whatever width the card
        // has.
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        // The selection lives only in this dynamic property: setSelected writes it and paintEvent
        // reads it.
        setProperty("selected", false);
    }
    void setSelected(bool selected) {
        if (property("selected").toBool() == selected) return;
        setProperty("selected", selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF cell(rect());
        QPainterPath shape;
        shape.addRoundedRect(cell, kPresetRadius, kPresetRadius);
        // The transparent preset has no gradient to show, so it gets a faint white fill with an
        // icon on top.
        if (preset_ == BeautifyGradientPreset::transparent) {
            painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.08));
            const int size = 11;
            // Dividing by 2.0 keeps the half pixel: in a cell 24 high the icon of size 11 starts
            // at 12 - 5.5 = 6.5, where integer division would give 7.
            painter.drawPixmap(QPointF(cell.center().x() - size / 2.0, cell.center().y() - size / 2.0),
                               VeskIconRegistry::shared().pixmap(VeskSymbol("checkerboard.rectangle"), size,
                                                                 devicePixelRatioF(), QColor::fromRgbF(1, 1, 1, 0.8)));
        } else {
            const auto colours = glimra::swatchColors(preset_);
            QLinearGradient gradient(cell.topLeft(), cell.bottomRight());
            // Spreads the colours evenly from the top left to the bottom right corner: three
            // colours sit at 0, 0.5 and 1. A single colour is placed at 0, which avoids dividing
            // by zero.
            for (std::size_t i = 0; i < colours.size(); ++i)
                gradient.setColorAt(colours.size() > 1 ? double(i) / double(colours.size() - 1) : 0, colours[i]);
            painter.fillPath(shape, gradient);
        }
        const bool selected = property("selected").toBool();
        const qreal width = selected ? 2 : 1;
        painter.setPen(QPen(selected ? QColor(Qt::white) : VeskGlassTokens::borderSubtle(), width));
        painter.setBrush(Qt::NoBrush);
        // The outline is centred on its path, so both the rectangle and the radius shrink by half
        // its width. When selected, the width of 2 gives an inset of 1 and a radius of 5, and the
        // outer edge still follows the fill's radius of 6.
        painter.drawRoundedRect(cell.adjusted(width / 2, width / 2, -width / 2, -width / 2), kPresetRadius - width / 2,
                                kPresetRadius - width / 2);
    }

private:
    BeautifyGradientPreset preset_;
};

} // namespace

// Either callback may be empty; edit tests each before calling it. The closing apply shows the
// initial style without calling them.
BeautifyStyleCard::BeautifyStyleCard(BeautifyStyle style, VeskLanguage language,
                                     std::function<void(const BeautifyStyle&)> writeStyle,
                                     std::function<void()> onStyleChanged, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), language_(language), writeStyle_(std::move(writeStyle)),
      onStyleChanged_(std::move(onStyleChanged)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new VeskGlassCard(kCardPadding, kCardRadius);
    outer->addWidget(card);
    auto* stack = card->contentLayout();
    stack->setSpacing(kStackSpacing);

    auto* header = new QHBoxLayout;
    title_ = new QLabel;
    title_->setFont(vesk::font(13, QFont::DemiBold));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(css(VeskGlassTokens::textPrimary())));
    auto* sparkles = new QLabel;
    sparkles->setPixmap(VeskIconRegistry::shared().pixmap(VeskSymbol("sparkles"), 13, devicePixelRatioF(),
                                                          VeskGlassTokens::textPrimary()));
    header->addWidget(sparkles);
    header->addWidget(title_);
    header->addStretch(1);
    enabled_ = new VeskToggle;
    // clicked passes the state after the press, so the handler stores it as it is instead of
    // inverting the old value.
    connect(enabled_, &QAbstractButton::clicked, this,
            [this](bool on) { edit([on](BeautifyStyle& s) { s.enabled = on; }); });
    header->addWidget(enabled_);
    stack->addLayout(header);

    // Everything except the header goes into this one widget, so that apply can hide it all with a
    // single call while the switch stays reachable.
    body_ = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(kStackSpacing);
    stack->addWidget(body_);

    auto* backdrop = new QVBoxLayout;
    backdrop->setSpacing(kSectionSpacing);
    backdropCaption_ = caption();
    backdrop->addWidget(backdropCaption_);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kSectionSpacing);
    grid->setVerticalSpacing(kSectionSpacing);
    int index = 0;
    for (const BeautifyGradientPreset preset : platform::allCases<BeautifyGradientPreset>()) {
        auto* cell = new PresetCell(preset);
        connect(cell, &QAbstractButton::clicked, this,
                [this, preset] { edit([preset](BeautifyStyle& s) { s.gradientPreset = preset; }); });
        presets_[preset] = cell;
        // Fills the grid row by row with six cells each: index 7 lands in row 1, column 1.
        grid->addWidget(cell, index / kPresetColumns, index % kPresetColumns);
        ++index;
    }
    backdrop->addLayout(grid);
    bodyLayout->addLayout(backdrop);

    auto* aspect = new QVBoxLayout;
    aspect->setSpacing(kSectionSpacing);
    aspectCaption_ = caption();
    aspect->addWidget(aspectCaption_);
    auto* aspectRow = new QHBoxLayout;
    aspectRow->setSpacing(kAspectSpacing);
    for (const BeautifyAspectRatio ratio : platform::allCases<BeautifyAspectRatio>()) {
        // The label is passed with its length, so it need not end in a null character. apply does
        // not set it again, which means it stays the same in both languages.
        auto* button = new EditorButton(
            EditorButton::Style::glass, std::nullopt,
            QString::fromLatin1(glimra::shortLabel(ratio).data(), qsizetype(glimra::shortLabel(ratio).size())));
        connect(button, &QAbstractButton::clicked, this,
                [this, ratio] { edit([ratio](BeautifyStyle& s) { s.aspectRatio = ratio; }); });
        aspects_[ratio] = button;
        aspectRow->addWidget(button);
    }
    aspectRow->addStretch(1);
    aspect->addLayout(aspectRow);
    bodyLayout->addLayout(aspect);

    // Builds one slider row and hands its widgets back through the reference parameters, which are
    // the card's own pointer members. The member pointer says which number of the style the slider
    // edits, so a further slider needs just its members, one call here and its lines in apply.
    const auto sliderRow = [&](QLabel*& captionLabel, QLabel*& value, VeskSlider*& slider, double maximum,
                               double BeautifyStyle::*field) {
        auto* row = new QVBoxLayout;
        row->setSpacing(kSliderRowSpacing);
        auto* top = new QHBoxLayout;
        captionLabel = caption();
        value = valueLabel();
        top->addWidget(captionLabel);
        top->addStretch(1);
        top->addWidget(value);
        row->addLayout(top);
        // The step depends on the range: 160 / 2000 = 0.08 for the padding, 0.024 for the corner
        // radius and 0.03 for the shadow.
        slider = new VeskSlider(0, maximum, maximum / kSliderSteps);
        // The handler outlives this helper, so it captures the member pointer by value and not by
        // reference.
        slider->onUserChange = [this, field](double v) { edit([field, v](BeautifyStyle& s) { s.*field = v; }); };
        row->addWidget(slider);
        bodyLayout->addLayout(row);
    };
    sliderRow(paddingCaption_, paddingValue_, padding_, kPaddingMaximum, &BeautifyStyle::padding);
    sliderRow(cornerCaption_, cornerValue_, corner_, kCornerMaximum, &BeautifyStyle::cornerRadius);
    sliderRow(shadowCaption_, shadowValue_, shadow_, kShadowMaximum, &BeautifyStyle::shadowRadius);

    chrome_ = checkBox();
    connect(chrome_, &QCheckBox::clicked, this,
            [this](bool on) { edit([on](BeautifyStyle& s) { s.showWindowChrome = on; }); });
    bodyLayout->addWidget(chrome_);
    chromeTitle_ = new QLineEdit;
    vesk::styleGlassInputField(*chromeTitle_, 7, 8, 5);
    connect(chromeTitle_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The style stores UTF-8. apply converts it back to the same text, finds it equal to the
        // field and leaves the caret alone.
        edit([text](BeautifyStyle& s) { s.windowChromeTitle = text.toStdString(); });
    });
    bodyLayout->addWidget(chromeTitle_);
    border_ = checkBox();
    connect(border_, &QCheckBox::clicked, this,
            [this](bool on) { edit([on](BeautifyStyle& s) { s.showWindowBorder = on; }); });
    bodyLayout->addWidget(border_);
    watermark_ = new QLineEdit;
    vesk::styleGlassInputField(*watermark_, 7, 8, 5);
    connect(watermark_, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([text](BeautifyStyle& s) { s.watermarkText = text.toStdString(); }); });
    bodyLayout->addWidget(watermark_);
    apply();
}

// An equal style returns before any widget is touched, so an owner may pass its current value as
// often as it likes.
void BeautifyStyleCard::setStyle(const BeautifyStyle& style) {
    if (style == style_) return;
    style_ = style;
    apply();
}

void BeautifyStyleCard::setLanguage(VeskLanguage language) {
    if (language == language_) return;
    language_ = language;
    apply();
}

// The single way from a control to the owner. The change runs on a copy, so the old style is still
// there to compare with.
void BeautifyStyleCard::edit(const std::function<void(BeautifyStyle&)>& change) {
    BeautifyStyle next = style_;
    change(next);
    // Reached, for example, by clicking the preset or aspect ratio that is already chosen.
    if (next == style_) {
        apply(); // a control that moved without a change goes back to the value
        return;
    }
    // Stored before the callbacks run, so an owner that answers by calling setStyle with the same
    // value returns at once instead of looping.
    style_ = next;
    apply();
    // The callback gets a reference to style_ itself, so a different style set from inside it
    // changes the value it is reading. The write comes before the notification, so whoever is
    // notified can rely on it.
    if (writeStyle_) writeStyle_(style_);
    if (onStyleChanged_) onStyleChanged_();
}

// Reads only style_ and language_ and calls neither callback, which makes it fine to run again at
// any time.
void BeautifyStyleCard::apply() {
    using glimra::editor::text;
    const VeskLanguage l = language_;
    const QString px = QStringLiteral("px");
    title_->setText(QStringLiteral("Beautify Pro"));
    if (enabled_->isChecked() != style_.enabled) enabled_->setChecked(style_.enabled);
    // The controls below are updated even while hidden, so they show the right values as soon as
    // the card is switched on.
    body_->setVisible(style_.enabled);

    // The number in the caption is plain text, whereas the grid follows the enum, so adding or
    // removing a preset means changing both strings too.
    backdropCaption_->setText(text("Backdrop (12 Presets)", "Arka Plan (12 Hazır Tema)", l));
    for (const auto& [preset, cell] : presets_) {
        // The cast holds because the constructor fills this map with PresetCell objects only.
        static_cast<PresetCell*>(cell)->setSelected(preset == style_.gradientPreset);
        cell->setToolTip(QString::fromStdString(glimra::title(preset, l)));
        cell->setAccessibleName(cell->toolTip());
    }
    aspectCaption_->setText(text("Aspect Ratio", "En-Boy Oranı", l));
    for (const auto& [ratio, button] : aspects_) button->setActive(ratio == style_.aspectRatio);

    paddingCaption_->setText(text("Padding", "Boşluk", l));
    cornerCaption_->setText(text("Corner Radius", "Köşe Yuvarlama", l));
    shadowCaption_->setText(text("Shadow", "Gölge", l));
    // The numbers come from the style and not from the sliders, so the label shows what is stored.
    paddingValue_->setText(glimra::editor::sliderValueText(style_.padding, px));
    cornerValue_->setText(glimra::editor::sliderValueText(style_.cornerRadius, px));
    shadowValue_->setText(glimra::editor::sliderValueText(style_.shadowRadius, px));
    padding_->setRealValue(style_.padding);
    corner_->setRealValue(style_.cornerRadius);
    shadow_->setRealValue(style_.shadowRadius);

    chrome_->setText(text("Window Chrome Bar", "Pencere Başlık Çubuğu", l));
    if (chrome_->isChecked() != style_.showWindowChrome) chrome_->setChecked(style_.showWindowChrome);
    chromeTitle_->setPlaceholderText(text("Window title (optional)…", "Pencere başlığı (isteğe bağlı)…", l));
    setTextKeepingCaret(*chromeTitle_, QString::fromStdString(style_.windowChromeTitle));
    // Switching the bar off only hides the field; the title stays in the style and reappears when
    // the bar is switched on again.
    chromeTitle_->setVisible(style_.showWindowChrome);
    border_->setText(text("Glass Edge Highlight", "Cam Kenar Vurgusu", l));
    if (border_->isChecked() != style_.showWindowBorder) border_->setChecked(style_.showWindowBorder);
    watermark_->setPlaceholderText(text("Watermark tag (optional)…", "Filigran etiketi (isteğe bağlı)…", l));
    // The watermark field has no switch of its own, so it stays visible for as long as the body
    // does.
    setTextKeepingCaret(*watermark_, QString::fromStdString(style_.watermarkText));
}
