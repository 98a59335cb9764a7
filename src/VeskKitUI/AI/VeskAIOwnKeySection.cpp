/*
 * Lets the user choose between credits, an own API key and local Ollama, and type, save or clear
 * that key. The constructor builds the widgets once with empty labels; refresh then sets texts,
 * colours and visibility from one VeskAIOwnKeyState, so it must run before the section has
 * anything to show. Clicks and edits change no settings here: they call the public callbacks,
 * where an unset one is skipped, and a new provider or key state appears only with the next
 * refresh. The provider tiles paint themselves from what refresh hands them through setContent.
 */
#include "VeskKitUI/AI/VeskAIOwnKeySection.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "Platform/Text.hpp"
#include "VeskKit/AI/VeskAIModelSelection.hpp"
#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"

namespace {

using Look = VeskLabelButton::Look;
using Feedback = VeskAIUnifiedSettingsUIState::KeyFeedback;
using vesk::settings::label;
using vesk::settings::withAlpha;

// sizeHint and paintEvent both build on these values and on the same gaps of 4, so a change to one
// method has to be made in the other.
constexpr qreal kTilePadding = 10, kTileRadius = 10, kTileSymbolPoints = 12;
// A sample of the OpenAI-compatible key form.
constexpr const char* kKeySample = "sk-…";

QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace

VeskAIProviderTile::VeskAIProviderTile(VeskAIProvider provider, VeskSymbol symbol, QWidget* parent)
    : QAbstractButton(parent), provider_(provider), symbol_(symbol) {
    setCursor(Qt::PointingHandCursor);
    // Tiles share the width of their row, but the height stays at the size hint, because
    // paintEvent stacks its content at fixed steps from the top.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QString::fromLatin1(platform::rawValue(provider).data()));
}

void VeskAIProviderTile::setContent(const QString& title, const QString& subtitle, bool selected,
                                    const QColor& accent) {
    title_ = title;
    subtitle_ = subtitle;
    selected_ = selected;
    accent_ = accent;
    setAccessibleName(title);
    setText(title);
    // Title and subtitle feed sizeHint, so the layout has to ask again; update() alone would
    // repaint at the old size.
    updateGeometry();
    update();
}

QSize VeskAIProviderTile::sizeHint() const {
    const QFontMetricsF titleMetrics(vesk::font(12, QFont::DemiBold));
    const QFontMetricsF subtitleMetrics(vesk::font(10.5));
    const qreal width = std::max(titleMetrics.horizontalAdvance(title_), subtitleMetrics.horizontalAdvance(subtitle_));
    // The same stack that paintEvent draws: symbol, gap, title, gap, subtitle. With a title 15
    // high and a subtitle 13 high this is 12 + 4 + 15 + 4 + 13 = 48, and 68 with the padding.
    const qreal height = kTileSymbolPoints + 4 + titleMetrics.height() + 4 + subtitleMetrics.height();
    return {static_cast<int>(std::ceil(width + 2 * kTilePadding)),
            static_cast<int>(std::ceil(height + 2 * kTilePadding))};
}

// The width may shrink far below the text, since paintEvent elides both lines; the height may not,
// since nothing there wraps or scales.
QSize VeskAIProviderTile::minimumSizeHint() const { return {60, sizeHint().height()}; }

void VeskAIProviderTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    vesk::paintGlassPlate(painter, QRectF(rect()), kTileRadius,
                          selected_ ? VeskGlassTokens::surface3() : VeskGlassTokens::surface1(),
                          selected_ ? withAlpha(accent_, 0.85) : VeskGlassTokens::borderSubtle());
    const qreal dpr = devicePixelRatioF();
    const int symbol = static_cast<int>(kTileSymbolPoints);
    qreal y = kTilePadding;
    painter.drawPixmap(QPointF(kTilePadding, y),
                       VeskIconRegistry::shared().pixmap(symbol_, symbol, dpr,
                                                         selected_ ? accent_ : VeskGlassTokens::textSecondary()));
    // The check sits on the symbol's line at the right edge: in a tile 200 wide it starts at 200 -
    // 10 - 12 = 178.
    if (selected_)
        painter.drawPixmap(
            QPointF(width() - kTilePadding - symbol, y),
            VeskIconRegistry::shared().pixmap(VeskSymbol("checkmark.circle.fill"), symbol, dpr, accent_));
    y += kTileSymbolPoints + 4;
    const qreal textWidth = width() - 2 * kTilePadding;
    const QFont titleFont = vesk::font(12, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(VeskGlassTokens::textPrimary());
    painter.drawText(QRectF(kTilePadding, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 4;
    const QFont subtitleFont = vesk::font(10.5);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    painter.setFont(subtitleFont);
    painter.setPen(VeskGlassTokens::textSecondary());
    painter.drawText(QRectF(kTilePadding, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
}

VeskAIOwnKeySection::VeskAIOwnKeySection(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(11);

    auto* introRow = new QHBoxLayout;
    intro_ = label({}, 11.5, QFont::Normal, VeskGlassTokens::textSecondary(), true);
    tresmor_ = new VeskLabelButton({}, Look::glass, VeskSymbol("bolt.fill"));
    tresmor_->setPointSize(11.5, QFont::DemiBold);
    // The stretch gives spare width to the wrapping introduction, while the button keeps its own
    // size.
    introRow->addWidget(intro_, 1);
    introRow->addWidget(tresmor_);
    column->addLayout(introRow);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // refresh fills these tiles by position, so the order here must match the titles and providers
    // used there.
    tiles_[0] = new VeskAIProviderTile(VeskAIProvider::tavrelCredits, VeskSymbol("sparkles"));
    tiles_[1] = new VeskAIProviderTile(VeskAIProvider::openAI, VeskSymbol("key.fill"));
    tiles_[2] = new VeskAIProviderTile(VeskAIProvider::ollamaLocal, VeskSymbol("desktopcomputer"));
    for (VeskAIProviderTile* tile : tiles_) {
        tiles->addWidget(tile, 1);
        // A click only reports the provider. The selection mark moves when refresh calls
        // setContent, so a choice that the owner turns down never looks accepted.
        connect(tile, &QAbstractButton::clicked, this, [this, tile] {
            if (onSelectProvider) onSelectProvider(tile->provider());
        });
    }
    column->addLayout(tiles);

    // One container for all key controls, so that refresh can show or hide them together with a
    // single call.
    keyBlock_ = new QWidget;
    auto* key = new QVBoxLayout(keyBlock_);
    key->setContentsMargins(0, 0, 0, 0);
    key->setSpacing(6);
    key->addWidget(new VeskDividerLine);
    auto* heading = new QHBoxLayout;
    keyHeading_ = label({}, 11.5, QFont::DemiBold, VeskGlassTokens::textSecondary());
    heading->addWidget(keyHeading_);
    heading->addStretch();
    // Holds the shield and its label, so that the two appear and vanish together.
    savedRow_ = new QWidget;
    auto* savedLayout = new QHBoxLayout(savedRow_);
    savedLayout->setContentsMargins(0, 0, 0, 0);
    savedLayout->setSpacing(4);
    savedLayout->addWidget(new VeskSymbolView(VeskSymbol("checkmark.shield.fill"), 11, VeskGlassTokens::success()));
    saved_ = label({}, 11, QFont::Medium, VeskGlassTokens::success());
    savedLayout->addWidget(saved_);
    heading->addWidget(savedRow_);
    key->addLayout(heading);
    destination_ = label({}, 11, QFont::Normal, VeskGlassTokens::textMuted(), true);
    key->addWidget(destination_);
    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    key_ = new QLineEdit;
    // Only the display is masked: text() still returns what was typed, which refresh needs for its
    // comparison.
    key_->setEchoMode(QLineEdit::Password);
    vesk::styleGlassInputField(*key_, 9, 10, 7);
    save_ = new VeskLabelButton({}, Look::primary);
    clear_ = new VeskLabelButton({}, Look::glass);
    entry->addWidget(key_, 1);
    entry->addWidget(save_);
    entry->addWidget(clear_);
    key->addLayout(entry);
    feedback_ = label({}, 11, QFont::Normal, VeskGlassTokens::success(), true);
    key->addWidget(feedback_);
    column->addWidget(keyBlock_);

    // The account line has its own container for the same reason as the key block: symbol and text
    // are switched as one.
    connection_ = new QWidget;
    auto* connection = new QHBoxLayout(connection_);
    connection->setContentsMargins(0, 0, 0, 0);
    connection->setSpacing(6);
    connectionSymbol_ = new VeskSymbolView(VeskSymbol("info.circle"), 12, VeskGlassTokens::textSecondary());
    connectionText_ = label({}, 11.5, QFont::Normal, VeskGlassTokens::textSecondary(), true);
    connection->addWidget(connectionSymbol_);
    connection->addWidget(connectionText_, 1);
    column->addWidget(connection_);

    connect(tresmor_, &QAbstractButton::clicked, this, [this] {
        if (onConnectTresmor) onConnectTresmor();
    });
    // textEdited fires for the user's edits but not for setText. With textChanged, the text that
    // refresh writes would come back to the owner as new input.
    connect(key_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onKeyInputChanged) onKeyInputChanged(text.toStdString());
    });
    connect(key_, &QLineEdit::returnPressed, this, [this] {
        // Return does not pass through the button, so the button's enabled state is checked here;
        // blank input is then refused on both ways of saving.
        if (save_->isEnabled() && onSaveKey) onSaveKey();
    });
    connect(save_, &QAbstractButton::clicked, this, [this] {
        if (onSaveKey) onSaveKey();
    });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        if (onClearKey) onClearKey();
    });
}

// Gives null for a provider that has no tile, so callers must check the result.
VeskAIProviderTile* VeskAIOwnKeySection::tile(VeskAIProvider provider) const {
    for (VeskAIProviderTile* tile : tiles_)
        if (tile->provider() == provider) return tile;
    return nullptr;
}

void VeskAIOwnKeySection::refresh(const VeskAIOwnKeyState& state, VeskLanguage language, const QColor& accent) {
    // Takes std::string rather than const char* because one of the texts is put together with a
    // host name at run time.
    const auto t = [language](const std::string& en, const std::string& tr) {
        return qs(vesk::veskText(en, tr, language));
    };
    vesk::settings::setText(*intro_, t("Choose whether to use Tavrel Credits, your own API key, or local Ollama.",
                                       "Tavrel kredisi yerine kendi API anahtarınızı veya yerel Ollama motorunu "
                                       "seçebilirsiniz."));
    tresmor_->setVisible(state.canConnectTresmor);
    tresmor_->setLabel(t("Connect Tresmor", "Tresmor Bağla"));

    // The provider decides the marked tile and the block beneath: openAI shows the key block,
    // tavrelCredits the account line, and ollamaLocal neither.
    const VeskAIProvider provider = state.config.provider;
    tiles_[0]->setContent(t("Tavrel Credits", "Tavrel Kredisi"), qs(vesk::credits::accountHost()),
                          provider == VeskAIProvider::tavrelCredits, accent);
    tiles_[1]->setContent(t("Own API Key", "Kendi Anahtarım"), t("OpenAI / Compatible", "OpenAI / Uyumlu"),
                          provider == VeskAIProvider::openAI, accent);
    tiles_[2]->setContent(t("Local Ollama", "Yerel Ollama"), t("Free · Offline", "Ücretsiz · Çevrimdışı"),
                          provider == VeskAIProvider::ollamaLocal, accent);

    keyBlock_->setVisible(provider == VeskAIProvider::openAI);
    vesk::settings::setText(*keyHeading_, t("API Key (keyring)", "API Anahtarı (anahtarlık)"));
    savedRow_->setVisible(state.hasSavedAPIKey);
    vesk::settings::setText(*saved_, t("Saved securely", "Güvenle kayıtlı"));
    const std::string host = vesk::ai::endpointHost(state.config.endpointURL);
    // Without a host the line is hidden, so the sentence with a gap where the name belongs is not
    // seen.
    destination_->setVisible(!host.empty());
    vesk::settings::setText(*destination_, t("The key is sent only to " + host + ".",
                                             "Anahtar yalnızca " + host + " adresine gönderilir."));
    // The state only says that a key is saved and does not carry it as a separate value, so this
    // hint is how the field shows that one exists. Qt displays it only while the field is empty.
    key_->setPlaceholderText(state.hasSavedAPIKey ? t("Saved in the keyring — enter a new key to replace…",
                                                      "Anahtarlıkta kayıtlı — değiştirmek için yeni anahtar girin…")
                                                  : QString::fromUtf8(kKeySample));
    const QString typed = qs(state.apiKeyInput);
    // Writes only on a difference, because setText moves the cursor to the end and drops the undo
    // history. When someone inserts a letter in the middle and the owner passes the same text
    // back, the cursor stays put. An empty apiKeyInput clears the field, for instance once a key
    // is stored.
    if (key_->text() != typed) key_->setText(typed);
    save_->setLabel(t("Save Key", "Kaydet"));
    // Input made up of blanks alone leaves the button disabled, and through it the Return key as
    // well.
    save_->setEnabled(!platform::text::trimmed(state.apiKeyInput).empty());
    clear_->setLabel(t("Clear", "Temizle"));
    // Needs both a stored key and an owner that allows clearing; either one alone keeps the button
    // hidden.
    clear_->setVisible(state.hasSavedAPIKey && state.canClearKey);
    feedback_->setVisible(state.feedback.has_value());
    if (state.feedback) {
        // Each case sets text and colour together. Otherwise a success that follows a failure
        // would keep the danger colour. With no feedback the old text stays in the label, but the
        // label is hidden.
        switch (*state.feedback) {
        case Feedback::saved:
            vesk::settings::setText(*feedback_, t("API key saved.", "API anahtarı kaydedildi."));
            vesk::settings::setTextColor(*feedback_, VeskGlassTokens::success());
            break;
        case Feedback::saveFailed:
            vesk::settings::setText(*feedback_, t("The API key could not be saved.", "API anahtarı kaydedilemedi."));
            vesk::settings::setTextColor(*feedback_, VeskGlassTokens::danger());
            break;
        case Feedback::removed:
            vesk::settings::setText(*feedback_, t("API key removed.", "API anahtarı silindi."));
            vesk::settings::setTextColor(*feedback_, VeskGlassTokens::success());
            break;
        }
    }

    connection_->setVisible(provider == VeskAIProvider::tavrelCredits);
    connectionSymbol_->setSymbol(state.isSignedIn ? VeskSymbol("checkmark.seal.fill") : VeskSymbol("info.circle"));
    // Replaces the neutral tint from the constructor: success when signed in, the current accent
    // when the user still has to sign in.
    connectionSymbol_->setTint(state.isSignedIn ? VeskGlassTokens::success() : accent);
    vesk::settings::setText(*connectionText_, state.isSignedIn
                                                  ? t("Connected automatically with your Tavrel account.",
                                                      "Tavrel hesabınızla otomatik olarak çalışır.")
                                                  : t("Sign in to Tavrel above — no separate API key needed.",
                                                      "Yukarıdan Tavrel hesabınıza giriş yapın — ayrıca API anahtarı "
                                                      "gerekmez."));
}
