/*
 * Builds the centred page with a symbol, a title, an explanation and four buttons. The constructor
 * lays out the widgets without text and wires the buttons to the actions; apply() then sets the
 * texts, and setLanguage() runs it again for a new language.
 */
#include "Glimra/Editor/EmptyEditorState.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorCardParts.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr int kSpacing = 14;
constexpr int kButtonSpacing = 10;
constexpr int kSymbolPoints = 44;
constexpr int kExplanationMaximumWidth = 520;

} // namespace

// The actions are moved into a member because the button handlers outlive this call and read them
// at each click. Any action may be empty.
EmptyEditorState::EmptyEditorState(VeskLanguage language, Actions actions, QWidget* parent)
    : QWidget(parent), language_(language), actions_(std::move(actions)) {
    using Style = EditorButton::Style;
    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSpacing);
    // Paired with the stretch at the end of the column; the two share the spare height and keep
    // the content in the middle.
    column->addStretch(1);
    auto* symbol = new QLabel;
    // Rendered once, at the pixel ratio the widget has during construction. The symbol carries no
    // text, so apply() leaves it alone and no member is kept for it.
    symbol->setPixmap(
        VeskIconRegistry::shared().pixmap(VeskSymbol("viewfinder.rectangular"), kSymbolPoints, devicePixelRatioF(),
                                          VeskProductPalette(VeskProductPalette::deepCrimson).accentColor()));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    title_ = new QLabel;
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(vesk::font(VeskTextStyle::title3, QFont::Bold));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(glimra::editor::css(VeskGlassTokens::textPrimary())));
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    explanation_ = new QLabel;
    explanation_->setTextFormat(Qt::PlainText);
    explanation_->setWordWrap(true);
    explanation_->setAlignment(Qt::AlignCenter);
    explanation_->setMaximumWidth(kExplanationMaximumWidth);
    explanation_->setFont(vesk::font(VeskTextStyle::subheadline));
    explanation_->setStyleSheet(
        QStringLiteral("color: %1;").arg(glimra::editor::css(VeskGlassTokens::textSecondary())));
    explanation_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* explanationRow = new QHBoxLayout;
    explanationRow->addStretch(1);
    // The label gets nearly all of the row through its factor of 100 against 1 on each side, until
    // it reaches its maximum width of 520. Beyond that the two stretches take the rest equally,
    // which keeps it centred.
    explanationRow->addWidget(explanation_, 100);
    explanationRow->addStretch(1);
    column->addLayout(explanationRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addStretch(1);
    captureArea_ = new EditorButton(Style::primary, VeskSymbol("viewfinder.rectangular"), {});
    fullScreen_ = new EditorButton(Style::glass, VeskSymbol("macwindow.on.rectangle"), {});
    paste_ = new EditorButton(Style::glass, VeskSymbol("doc.on.clipboard"), {});
    open_ = new EditorButton(Style::glass, VeskSymbol("photo"), {});
    // Pairs each button with a pointer to the Actions member it triggers. The array order is also
    // the order of the buttons from left to right.
    const std::pair<EditorButton*, std::function<void()> Actions::*> wiring[] = {
        {captureArea_, &Actions::captureArea},
        {fullScreen_, &Actions::captureFullScreen},
        {paste_, &Actions::paste},
        {open_, &Actions::open},
    };
    for (const auto& [button, action] : wiring) {
        // The member pointer is captured by value, because the array it comes from is gone when
        // the constructor returns. It is applied to actions_ at the click, and an empty action is
        // skipped.
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            if (actions_.*action) (actions_.*action)();
        });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    // Needs the labels and buttons created above, which have no text until this call.
    apply();
}

void EmptyEditorState::setLanguage(VeskLanguage language) {
    if (language == language_) return;
    language_ = language;
    apply();
}

// Sets all the page's texts from language_ and nothing else, so it can be repeated at any time
// after construction. A new text belongs here and not in the constructor, or it would keep its
// first language.
void EmptyEditorState::apply() {
    using glimra::editor::setLabelText;
    using glimra::editor::text;
    const VeskLanguage l = language_;
    setLabelText(*title_,
                 text("Capture & Paste Instantly with Ctrl+V", "Yakala ve Ctrl+V ile Sohbete Anında Yapıştır", l));
    setLabelText(*explanation_,
                 text("Every screenshot auto-copies crisp PNG+TIFF to your clipboard without stealing focus from "
                      "Slack, WhatsApp, Discord, or AI chats. Or paste any image here with Ctrl+V to annotate, "
                      "AI-redact secrets, remove backgrounds, and Beautify.",
                      "Alınan her ekran görüntüsü odak çalmadan anında net PNG+TIFF olarak panoya kopyalanır; Slack, "
                      "WhatsApp, Discord veya sohbet ekranında hemen Ctrl+V yapabilirsiniz. Ya da düzenlemek için "
                      "panodaki görseli Ctrl+V ile buraya yapıştırın.",
                      l));
    captureArea_->setLabel(text("Capture Area (Ctrl+Alt+2)", "Alan Yakala (Ctrl+Alt+2)", l));
    fullScreen_->setLabel(text("Full Screen (Ctrl+Alt+1)", "Tam Ekran (Ctrl+Alt+1)", l));
    paste_->setLabel(text("Paste Ctrl+V", "Panodan Yapıştır Ctrl+V", l));
    open_->setLabel(text("Open", "Dosya Aç", l));
}
