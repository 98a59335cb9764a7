/*
 * Builds the editor's two rows of controls once and afterwards only redraws them from one State
 * value. A press does not touch that state: it calls the matching callback in Actions, and the
 * strip follows when the owner hands a new state to setState. The constructor and setState both
 * end in apply, which uses the widget pointers unchecked, so each widget must exist before it
 * runs. The delete keys pass two stages: an application-wide filter lets a focused text field
 * claim them, and otherwise window shortcuts act while there is a selection to delete.
 */
#include "Glimra/Editor/AnnotationToolStrip.hpp"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Platform/EnumTable.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"

namespace {

constexpr int kRowSpacing = 8;
constexpr int kModeRowSpacing = 6;
constexpr int kPaletteSpacing = 5;
constexpr int kActionRowSpacing = 8;
constexpr int kModeSeparatorHeight = 20;
constexpr int kActionSeparatorHeight = 18;
constexpr int kSwatchPoints = 16;
constexpr double kSelectedRingWidth = 2;
constexpr double kRingWidth = 0.6;
constexpr int kLabelFieldWidth = 150;

// The line is returned without a parent; the layout it is added to gives it one, and with that an
// owner.
QWidget* separator(int height) {
    auto* line = new QWidget;
    line->setFixedSize(1, height);
    line->setAttribute(Qt::WA_StyledBackground);
    const QColor c = VeskGlassTokens::borderSubtle();
    // The colour channels go in as 0 to 255 but the alpha as a fraction from 0 to 1.
    line->setStyleSheet(
        QStringLiteral("background: rgba(%1,%2,%3,%4);").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF()));
    return line;
}

// A plain round swatch with a white ring inside its edge.
class ColorSwatch : public QAbstractButton {
public:
    explicit ColorSwatch(const AnnotationColor& color) : color_(color) {
        setFixedSize(kSwatchPoints, kSwatchPoints);
        setCursor(Qt::PointingHandCursor);
        // The dynamic property is the only place the ring width is kept: setMarked writes it and
        // paintEvent reads it back, so its name must stay the same in all of them.
        setProperty("ringWidth", kRingWidth);
    }
    void setMarked(bool marked) {
        const double width = marked ? kSelectedRingWidth : kRingWidth;
        // Comparing doubles exactly works here because only the two ring constants are ever stored
        // by this class. Unchanged swatches skip the repaint, so a state change normally redraws
        // just the old and the new choice.
        if (property("ringWidth").toDouble() == width) return;
        setProperty("ringWidth", width);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_.toQColor());
        painter.drawEllipse(circle);
        const double ring = property("ringWidth").toDouble();
        painter.setPen(QPen(Qt::white, ring));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the circle shrinks by half the ring width on each side
        // to keep the ring inside the widget. With a ring of 2 the 16 by 16 circle becomes 14 by
        // 14 at (1, 1), and its outer edge lands exactly on the border.
        painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

private:
    AnnotationColor color_;
};

// The keys that delete the selection: Ctrl+Backspace, and plain Delete and
// Backspace.
bool isDeleteKey(const QKeyEvent& key) {
    // The modifiers are compared as a whole, so Shift+Backspace or Ctrl+Shift+Backspace is not a
    // delete key. The set has to match the key sequences given to the shortcuts in the
    // constructor.
    if (key.key() == Qt::Key_Backspace)
        return key.modifiers() == Qt::ControlModifier || key.modifiers() == Qt::NoModifier;
    return key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier;
}

// Claims the delete keys for a focused text field before any shortcut sees
// them: there they delete text (Ctrl+Backspace the previous word).
class TextFieldsKeepDeleteKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut. As
    // the filter sits on the application it sees the events of every object, so the cheap type
    // test comes first; it also makes the cast to QKeyEvent valid.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        if (!isDeleteKey(*static_cast<QKeyEvent*>(event))) return false;
        // Spin boxes are listed on their own because the box holds the keyboard focus for its
        // inner line edit.
        if (!qobject_cast<QLineEdit*>(watched) && !qobject_cast<QTextEdit*>(watched) &&
            !qobject_cast<QPlainTextEdit*>(watched) && !qobject_cast<QAbstractSpinBox*>(watched))
            return false;
        // Accepting the override makes Qt skip the shortcuts and deliver the key as an ordinary
        // key press, which the field then handles as text editing.
        event->accept();
        return true;
    }
};

} // namespace

AnnotationToolStrip::AnnotationToolStrip(State state, Actions actions, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), actions_(std::move(actions)) {
    using Style = EditorButton::Style;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowSpacing);

    // Row 1: modes and tools, wrapping onto more lines when the window is narrow.
    auto* modeRow = new QWidget;
    modeRow->setObjectName(QStringLiteral("modeRow"));
    auto* modes = new VeskFlowLayout(kModeRowSpacing, kRowSpacing, modeRow);
    modes->setContentsMargins(0, 0, 0, 0);
    select_ = new EditorButton(Style::glass, VeskSymbol("cursorarrow"), {});
    connect(select_, &QAbstractButton::clicked, this, [this] {
        // The next mode is worked out from state_ at the time of the click, not from the state the
        // strip was built with. The same holds for the tool and crop buttons.
        if (actions_.setMode) actions_.setMode(state_.mode.pressingSelect());
    });
    modes->addWidget(select_);
    modes->addWidget(separator(kModeSeparatorHeight));
    for (const AnnotationTool tool : platform::allCases<AnnotationTool>()) {
        auto* button = new EditorButton(Style::glass, VeskSymbol(glimra::symbolName(tool).data()), {});
        // The tool's raw value becomes the object name, which identifies the button independently
        // of its translated label.
        button->setObjectName(QString::fromLatin1(platform::rawValue(tool).data()));
        connect(button, &QAbstractButton::clicked, this, [this, tool] {
            if (actions_.setMode) actions_.setMode(state_.mode.pressingTool(tool));
        });
        tools_[tool] = button;
        modes->addWidget(button);
    }
    modes->addWidget(separator(kModeSeparatorHeight));
    crop_ = new EditorButton(Style::glass, VeskSymbol("crop"), {});
    connect(crop_, &QAbstractButton::clicked, this, [this] {
        if (actions_.setMode) actions_.setMode(state_.mode.pressingCrop());
    });
    modes->addWidget(crop_);
    resetCrop_ = new EditorButton(Style::glass, VeskSymbol("arrow.counterclockwise"), {});
    connect(resetCrop_, &QAbstractButton::clicked, this, [this] {
        if (actions_.resetCrop) actions_.resetCrop();
    });
    modes->addWidget(resetCrop_);
    column->addWidget(modeRow);

    // Row 2: colours, label, actions.
    auto* actionRow = new QHBoxLayout;
    actionRow->setSpacing(kActionRowSpacing);
    auto* palette = new QHBoxLayout;
    palette->setSpacing(kPaletteSpacing);
    for (const AnnotationColor& colour : AnnotationColor::palette) {
        auto* swatch = new ColorSwatch(colour);
        connect(swatch, &QAbstractButton::clicked, this, [this, colour] {
            if (actions_.pickColor) actions_.pickColor(colour);
        });
        // The order matters: apply compares swatch i with palette entry i, so swatches must be
        // added in palette order and none left out.
        swatches_.push_back(swatch);
        palette->addWidget(swatch);
    }
    actionRow->addLayout(palette);
    labelField_ = new QLineEdit;
    vesk::styleGlassInputField(*labelField_, 7, 8, 4);
    labelField_->setFixedWidth(kLabelFieldWidth);
    // textEdited fires for typing but not for setText, so when apply writes the draft into the
    // field nothing is reported back to the owner.
    connect(labelField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (actions_.editLabel) actions_.editLabel(text);
    });
    connect(labelField_, &QLineEdit::editingFinished, this, [this] {
        if (actions_.finishLabel) actions_.finishLabel();
    });
    actionRow->addWidget(labelField_);
    deleteSelected_ = new EditorButton(Style::glass, VeskSymbol("delete.left.fill"), {});
    deleteSelected_->setToolTip(QStringLiteral("Ctrl+Backspace"));
    connect(deleteSelected_, &QAbstractButton::clicked, this, [this] {
        if (actions_.deleteSelected) actions_.deleteSelected();
    });
    actionRow->addWidget(deleteSelected_);
    // Ctrl+Backspace, and Delete and Backspace as elsewhere on this desktop.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Backspace), QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}) {
        auto* shortcut = new QShortcut(keys, this);
        // Window scope lets the keys work while the focus is elsewhere in the same window, for
        // example outside the strip.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // isVisibleTo asks whether the button itself has been hidden, regardless of whether
            // the window is on screen yet.
            if (deleteSelected_->isVisibleTo(this) && actions_.deleteSelected) actions_.deleteSelected();
        });
        deleteShortcuts_.push_back(shortcut);
    }
    // The filter covers text fields in the whole application, not just the label field. Being a
    // child of the strip, it is destroyed with it, and Qt then drops it from the application.
    qApp->installEventFilter(new TextFieldsKeepDeleteKeys(this));
    actionRow->addStretch(1);
    autoRedact_ = new EditorButton(Style::glass, VeskSymbol("shield.lefthalf.filled"), {});
    connect(autoRedact_, &QAbstractButton::clicked, this, [this] {
        if (actions_.autoRedact) actions_.autoRedact();
    });
    actionRow->addWidget(autoRedact_);
    pin_ = new EditorButton(Style::glass, VeskSymbol("pin.fill"), {});
    connect(pin_, &QAbstractButton::clicked, this, [this] {
        if (actions_.pin) actions_.pin();
    });
    actionRow->addWidget(pin_);
    actionRow->addWidget(separator(kActionSeparatorHeight));
    undo_ = new EditorButton(Style::glass, VeskSymbol("arrow.uturn.backward"), {});
    undo_->setToolTip(QStringLiteral("Ctrl+Z"));
    connect(undo_, &QAbstractButton::clicked, this, [this] {
        if (actions_.undo) actions_.undo();
    });
    actionRow->addWidget(undo_);
    redo_ = new EditorButton(Style::glass, VeskSymbol("arrow.uturn.forward"), {});
    redo_->setToolTip(QStringLiteral("Ctrl+Shift+Z"));
    connect(redo_, &QAbstractButton::clicked, this, [this] {
        if (actions_.redo) actions_.redo();
    });
    actionRow->addWidget(redo_);
    clear_ = new EditorButton(Style::glass, VeskSymbol("trash"), {});
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        if (actions_.clear) actions_.clear();
    });
    actionRow->addWidget(clear_);
    column->addLayout(actionRow);
    apply();
}

// Nothing is reported back from here. An equal state returns early, and state_ is replaced before
// apply because apply reads nothing else.
void AnnotationToolStrip::setState(const State& state) {
    if (state == state_) return;
    state_ = state;
    apply();
}

// A hidden field is left alone, so a state with labelFieldDue set has to arrive through setState
// before this call.
void AnnotationToolStrip::focusLabelField() {
    if (!labelField_->isVisibleTo(this)) return;
    labelField_->setFocus(Qt::OtherFocusReason);
    labelField_->selectAll();
}

// Rewrites all texts along with the flags, so a language change needs no path of its own. The
// labelled buttons were created blank and get their first text here.
void AnnotationToolStrip::apply() {
    using glimra::editor::text;
    const VeskLanguage l = state_.language;
    const EditorModeState& mode = state_.mode;

    select_->setLabel(text("Select", "Seç/Taşı", l));
    select_->setActive(mode.selectActive());
    select_->setToolTip(
        text("Click to select, drag to move annotations", "Çizimleri seçmek ve taşımak için tıklayın", l));
    for (const auto& [tool, button] : tools_) {
        button->setLabel(QString::fromStdString(glimra::title(tool, l)));
        button->setActive(mode.toolActive(tool));
    }
    crop_->setLabel(text("Crop", "Kırp", l));
    crop_->setActive(mode.cropActive());
    resetCrop_->setLabel(text("Reset Crop", "Kırpmayı Sıfırla", l));
    resetCrop_->setVisible(state_.hasCrop);

    // The cast holds because the constructor puts only ColorSwatch objects into this list; the
    // header knows them by their base class.
    for (std::size_t i = 0; i < swatches_.size(); ++i)
        static_cast<ColorSwatch*>(swatches_[i])->setMarked(AnnotationColor::palette[i] == state_.selectedColor);

    labelField_->setPlaceholderText(text("Label text...", "Etiket metni...", l));
    // An equal text is left alone so the caret stays where the user typed.
    if (labelField_->text() != state_.textDraft) labelField_->setText(state_.textDraft);
    labelField_->setVisible(state_.labelFieldDue);

    // One value drives both the button and its shortcuts, so they cannot disagree. Once disabled,
    // the shortcuts no longer take Delete and Backspace from other widgets in the window.
    const bool deleteShown = mode.isSelectMode && state_.hasSelection;
    deleteSelected_->setLabel(text("Delete Selected", "Seçiliyi Sil", l));
    deleteSelected_->setVisible(deleteShown);
    for (QShortcut* shortcut : deleteShortcuts_) shortcut->setEnabled(deleteShown);

    autoRedact_->setLabel(text("AI Auto-Redact", "AI Oto-Sansür", l));
    autoRedact_->setToolTip(
        text("100% offline on-device AI detects & blurs API keys, emails, cards, IBANs, TCKN",
             "%100 çevrimdışı cihaz içi AI ile API anahtarı, e-posta, kart, IBAN, TCKN otomatik sansürle", l));
    autoRedact_->setEnabled(state_.hasImage && !state_.isRunningImageAI);
    pin_->setLabel(text("Pin", "Sabitle", l));
    pin_->setEnabled(state_.hasImage);
    undo_->setEnabled(state_.hasAnnotations);
    redo_->setEnabled(state_.hasRedo);
    // A crop alone is enough to enable Clear, while Undo depends on annotations only.
    clear_->setEnabled(state_.hasAnnotations || state_.hasCrop);
    clear_->setToolTip(text("Clear Annotations", "Çizimleri Temizle", l));
    // The button shows only an icon, so the tooltip text doubles as its name for screen readers.
    clear_->setAccessibleName(clear_->toolTip());
}
