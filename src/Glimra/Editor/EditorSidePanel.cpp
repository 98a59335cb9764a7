/*
 * Builds the editor's side column out of four stacked cards and keeps it in step with one State
 * value. The constructor creates and wires the widgets, then apply() fills in labels, enabled
 * flags, visibility and slider positions from state_. A press or an edit goes out through actions_
 * and, beautify edits apart, leaves state_ alone. The owner answers with setState(), which runs
 * apply() again when something differs.
 */
#include "Glimra/Editor/EditorSidePanel.hpp"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorCardParts.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/EditorValueTexts.hpp"
#include "Platform/EnumTable.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Controls/VeskWheelGuard.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr qreal kCardPadding = 14;
constexpr qreal kCardRadius = 14;
constexpr int kColumnSpacing = 12;
constexpr int kExportSpacing = 9;
constexpr int kActionsSpacing = 8;
constexpr int kToolsSpacing = 10;
constexpr int kRowSpacing = 6;
constexpr int kBlockSpacing = 3;
constexpr int kFormatPickerWidth = 82;
// A fraction, shown as a percentage: the slider runs from 40% to 100%.
constexpr double kQualityMinimum = 0.4;
constexpr double kQualityMaximum = 1.0;
constexpr double kStrokeMinimum = 2;
constexpr double kStrokeMaximum = 16;
constexpr double kBlurMinimum = 6;
constexpr double kBlurMaximum = 34;
constexpr double kLoupeMinimum = 1.5;
constexpr double kLoupeMaximum = 3.5;

// The card has no parent yet. The caller's column->addWidget() gives it to the panel, which then
// deletes it with its other children.
VeskGlassCard* card(int spacing) {
    auto* made = new VeskGlassCard(kCardPadding, kCardRadius);
    made->contentLayout()->setSpacing(spacing);
    return made;
}

// A caption, the value on the right, and the slider below.
QWidget* sliderBlock(QLabel*& caption, QLabel*& value, VeskSlider*& slider, double minimum, double maximum) {
    // The block gets its parent from the caller's addWidget(). Caption, value and slider come back
    // through the reference parameters, so the caller's members are null until this returns and
    // can be wired only afterwards.
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBlockSpacing);
    auto* top = new QHBoxLayout;
    caption = glimra::editor::captionLabel();
    value = glimra::editor::valueLabel();
    top->addWidget(caption);
    top->addStretch(1);
    top->addWidget(value);
    // Joining the row to the column makes block the parent of both labels; until here they sit in
    // a layout that belongs to no widget.
    column->addLayout(top);
    slider = glimra::editor::continuousSlider(minimum, maximum);
    column->addWidget(slider);
    return block;
}

} // namespace

EditorSidePanel::EditorSidePanel(State state, Actions actions, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), actions_(std::move(actions)) {
    using Style = EditorButton::Style;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kColumnSpacing);

    // Copy and export.
    auto* exportCard = card(kExportSpacing);
    auto* exportStack = exportCard->contentLayout();
    exportStack->addWidget(glimra::editor::cardHeader(VeskSymbol("doc.on.clipboard.fill"), exportHeader_));
    copy_ = new EditorButton(Style::primary, VeskSymbol("doc.on.doc.fill"), {});
    copy_->setFullWidth(true);
    // The handler looks up the callback at each click and skips an empty one, since calling an
    // empty std::function throws. The other handlers follow the same pattern.
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        if (actions_.copy) actions_.copy();
    });
    exportStack->addWidget(copy_);
    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(kRowSpacing);
    format_ = new QComboBox;
    format_->setFixedWidth(kFormatPickerWidth);
    vesk::guardWheel(format_);
    // Rows follow the order of allCases. The handler below and apply() both rely on that to turn a
    // row into a format and back, so sorting or filtering the rows would break both. The raw value
    // is stored as the row's item data.
    for (const VeskImageOutputFormat format : platform::allCases<VeskImageOutputFormat>())
        format_->addItem(QString::fromStdString(veskimage::displayName(format)),
                         QString::fromLatin1(platform::rawValue(format).data()));
    // activated comes from the user's choice and not from setCurrentIndex(), so apply() can move
    // the picker without reporting an edit. It also fires when the current row is picked again,
    // hence the comparison with state_.format, which stays the old format until the owner calls
    // setState().
    connect(format_, &QComboBox::activated, this, [this](int index) {
        const auto format = platform::allCases<VeskImageOutputFormat>()[static_cast<std::size_t>(index)];
        if (format != state_.format && actions_.chooseFormat) actions_.chooseFormat(format);
    });
    formatRow->addWidget(format_);
    save_ = new EditorButton(Style::glass, VeskSymbol("square.and.arrow.down"), {});
    save_->setFullWidth(true);
    connect(save_, &QAbstractButton::clicked, this, [this] {
        if (actions_.save) actions_.save();
    });
    formatRow->addWidget(save_);
    exportStack->addLayout(formatRow);
    // A widget of its own rather than a bare layout, so that apply() can hide caption, slider and
    // value with one setVisible().
    qualityRow_ = new QWidget;
    auto* qualityLayout = new QHBoxLayout(qualityRow_);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    qualityCaption_ = glimra::editor::captionLabel();
    quality_ = glimra::editor::continuousSlider(kQualityMinimum, kQualityMaximum);
    quality_->onUserChange = [this](double value) {
        if (actions_.setQuality) actions_.setQuality(value);
    };
    qualityValue_ = glimra::editor::valueLabel();
    qualityLayout->addWidget(qualityCaption_);
    // The stretch factor gives the slider the width that caption and value leave over.
    qualityLayout->addWidget(quality_, 1);
    qualityLayout->addWidget(qualityValue_);
    exportStack->addWidget(qualityRow_);
    column->addWidget(exportCard);

    // The four image actions.
    auto* aiCard = card(kActionsSpacing);
    auto* aiStack = aiCard->contentLayout();
    aiStack->addWidget(glimra::editor::cardHeader(VeskSymbol("sparkles"), aiHeader_));
    redact_ = new EditorButton(Style::glass, VeskSymbol("shield.lefthalf.filled"), {});
    redact_->setFullWidth(true);
    connect(redact_, &QAbstractButton::clicked, this, [this] {
        if (actions_.autoRedact) actions_.autoRedact();
    });
    aiStack->addWidget(redact_);
    ocr_ = new EditorButton(Style::glass, VeskSymbol("text.viewfinder"), {});
    ocr_->setFullWidth(true);
    connect(ocr_, &QAbstractButton::clicked, this, [this] {
        if (actions_.recognizeText) actions_.recognizeText();
    });
    aiStack->addWidget(ocr_);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(kRowSpacing);
    removeBackground_ = new EditorButton(Style::glass, VeskSymbol("person.and.background.dotted"), {});
    removeBackground_->setFullWidth(true);
    connect(removeBackground_, &QAbstractButton::clicked, this, [this] {
        if (actions_.removeBackground) actions_.removeBackground();
    });
    // The English text here is a starting value; apply() sets the label in the state's language
    // before the constructor ends.
    upscale_ =
        new EditorButton(Style::glass, VeskSymbol("arrow.up.left.and.arrow.down.right"), QStringLiteral("2× Upscale"));
    upscale_->setFullWidth(true);
    connect(upscale_, &QAbstractButton::clicked, this, [this] {
        if (actions_.upscale) actions_.upscale();
    });
    // Equal stretch factors let the two buttons share the row's width.
    pair->addWidget(removeBackground_, 1);
    pair->addWidget(upscale_, 1);
    aiStack->addLayout(pair);
    column->addWidget(aiCard);

    // The beautify frame.
    beautify_ = new BeautifyStyleCard(
        state_.beautifyStyle, state_.language,
        [this](const BeautifyStyle& style) {
            // The style is stored before the owner hears of it, so a setState() that brings the
            // same style back compares equal and touches no widget. This is the one field of
            // state_ that the panel changes by itself.
            state_.beautifyStyle = style;
            if (actions_.writeBeautifyStyle) actions_.writeBeautifyStyle(style);
        },
        [this] {
            if (actions_.beautifyStyleChanged) actions_.beautifyStyleChanged();
        });
    column->addWidget(beautify_);

    // The drawing tools.
    auto* toolsCard = card(kToolsSpacing);
    auto* toolsStack = toolsCard->contentLayout();
    toolsStack->addWidget(glimra::editor::cardHeader(VeskSymbol("slider.horizontal.3"), toolsHeader_));
    toolsStack->addWidget(sliderBlock(strokeCaption_, strokeValue_, stroke_, kStrokeMinimum, kStrokeMaximum));
    stroke_->onUserChange = [this](double value) {
        if (actions_.setStrokeWidth) actions_.setStrokeWidth(value);
    };
    // Kept in a member, unlike the stroke block, because apply() shows it for one tool only. The
    // handler below has to come after this call, which creates blur_.
    blurBlock_ = sliderBlock(blurCaption_, blurValue_, blur_, kBlurMinimum, kBlurMaximum);
    blur_->onUserChange = [this](double value) {
        if (actions_.setBlurIntensity) actions_.setBlurIntensity(value);
    };
    toolsStack->addWidget(blurBlock_);
    loupeBlock_ = sliderBlock(loupeCaption_, loupeValue_, loupe_, kLoupeMinimum, kLoupeMaximum);
    loupe_->onUserChange = [this](double value) {
        if (actions_.setLoupeMagnification) actions_.setLoupeMagnification(value);
    };
    toolsStack->addWidget(loupeBlock_);
    livePreview_ = new VeskToggle;
    livePreview_->setFont(vesk::font(VeskTextStyle::caption));
    // clicked reports the user's press and not setChecked(), so apply() can set the switch without
    // an echo to the owner.
    connect(livePreview_, &QAbstractButton::clicked, this, [this](bool on) {
        if (actions_.setShowBeautifyInEditor) actions_.setShowBeautifyInEditor(on);
    });
    toolsStack->addWidget(livePreview_);
    column->addWidget(toolsCard);
    // Takes up spare height below the last card, so the cards stay together at the top.
    column->addStretch(1);
    // Has to come last: apply() dereferences the widgets made above. The rows it shows also sit in
    // their cards by now; setVisible(true) on a widget without a parent would open it as a window.
    apply();
}

// An equal state returns before any widget is touched, so the owner may call this after every
// change of its own. One differing field is enough to refresh the whole column.
void EditorSidePanel::setState(const State& state) {
    if (state == state_) return;
    state_ = state;
    apply();
}

// Writes the whole of state_ into the widgets, whichever field changed. A new State field that
// affects the display needs its line here, or it will show neither at construction nor after
// setState().
void EditorSidePanel::apply() {
    using glimra::editor::setLabelText;
    using glimra::editor::text;
    const VeskLanguage l = state_.language;
    const State& s = state_;

    setLabelText(*exportHeader_, text("Instant Ctrl+V & Export", "Anında Ctrl+V & Dışa Aktar", l));
    copy_->setLabel(text("Copy for Ctrl+V Paste (Ctrl+C)", "Ctrl+V Yapıştırma için Kopyala (Ctrl+C)", l));
    copy_->setEnabled(s.hasImage);
    const auto formats = platform::allCases<VeskImageOutputFormat>();
    // The distance from the start of the list is the picker's row, as the rows were added in this
    // order: the second format gives 1.
    const int formatIndex = static_cast<int>(std::find(formats.begin(), formats.end(), s.format) - formats.begin());
    if (format_->currentIndex() != formatIndex) format_->setCurrentIndex(formatIndex);
    save_->setLabel(text("Save As…", "Farklı Kaydet…", l));
    save_->setEnabled(s.hasImage);
    qualityRow_->setVisible(veskimage::supportsLossyQuality(s.format));
    setLabelText(*qualityCaption_, text("Quality", "Kalite", l));
    quality_->setRealValue(s.quality);
    // The text is truncated while the slider keeps the full value: 0.999 becomes 99.9 and reads
    // 99%.
    setLabelText(*qualityValue_, glimra::editor::qualityText(s.quality));

    setLabelText(*aiHeader_, text("Offline On-Device AI", "Çevrimdışı Cihaz İçi AI", l));
    redact_->setLabel(text("AI Auto-Redact Secrets & PII", "AI Gizli Veri & PII Oto-Sansür", l));
    // The three buttons tied to isRunningImageAI are disabled together while it is set. Text
    // recognition has its own flag, so either kind of work can run without blocking the other's
    // buttons.
    redact_->setEnabled(s.hasImage && !s.isRunningImageAI);
    ocr_->setLabel(s.isRunningOCR ? text("Scanning Text…", "Metin Taranıyor…", l)
                                  : text("Extract & Copy OCR Text", "OCR Metin Çıkar ve Kopyala", l));
    ocr_->setEnabled(s.hasImage && !s.isRunningOCR);
    removeBackground_->setLabel(text("Remove BG", "Arka Plan Sil", l));
    removeBackground_->setEnabled(s.hasImage && !s.isRunningImageAI);
    upscale_->setLabel(text("2× Upscale", "2× Büyüt", l));
    upscale_->setEnabled(s.hasImage && !s.isRunningImageAI);

    beautify_->setLanguage(l);
    beautify_->setStyle(s.beautifyStyle);

    setLabelText(*toolsHeader_, text("Tool Settings", "Araç Ayarları", l));
    setLabelText(*strokeCaption_, text("Stroke Width", "Çizgi Kalınlığı", l));
    setLabelText(*strokeValue_, glimra::editor::strokeWidthText(s.strokeWidth));
    stroke_->setRealValue(s.strokeWidth);
    // Visibility depends on the tool alone, as State carries no select or crop flag. The hidden
    // block still gets its text and value below, so it is up to date when it appears.
    blurBlock_->setVisible(s.selectedTool == AnnotationTool::blurRedact);
    setLabelText(*blurCaption_, text("Blur Strength", "Bulanıklık Yoğunluğu", l));
    setLabelText(*blurValue_, glimra::editor::blurText(s.blurIntensity));
    blur_->setRealValue(s.blurIntensity);
    loupeBlock_->setVisible(s.selectedTool == AnnotationTool::loupe);
    setLabelText(*loupeCaption_, text("Loupe Zoom", "Büyüteç Oranı", l));
    setLabelText(*loupeValue_, glimra::editor::loupeText(s.loupeMagnification));
    loupe_->setRealValue(s.loupeMagnification);
    const QString live = text("Preview Beautify Live", "Beautify Canlı Önizleme", l);
    // The guard limits the new layout request to a real change of text, which here means a change
    // of language.
    if (livePreview_->text() != live) {
        livePreview_->setText(live);
        livePreview_->setAccessibleName(live);
        livePreview_->updateGeometry();
    }
    if (livePreview_->isChecked() != s.showBeautifyInEditor) livePreview_->setChecked(s.showBeautifyInEditor);
}
