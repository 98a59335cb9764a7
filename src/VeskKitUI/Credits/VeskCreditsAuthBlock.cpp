/*
 * Offers sign-in to the credits account by browser, device code or pasted connection code. The
 * store runs the sign-in and holds its pending state; uiState_ holds what belongs to this view,
 * such as open sections, the typed code and an address that could not be opened. refresh() derives
 * every label, visibility and enabled state from these two and the language. Clicks change
 * uiState_ or call the store, and the store's signals lead back to refresh() through a timer.
 */
#include "VeskKitUI/Credits/VeskCreditsAuthBlock.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"

namespace {

using Look = VeskLabelButton::Look;
using vesk::settings::label;

constexpr int kSmallSpinnerPoints = 16;

// A row of widgets; a null entry stands for a stretch.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) {
        if (widget)
            layout->addWidget(widget);
        else
            layout->addStretch(1);
    }
    return holder;
}

// The device code's page: the complete address, else the plain one; a text
// that is not a URL counts as none.
std::optional<QUrl> devicePage(const VeskDeviceSignInStart& start) {
    // Tried in order of preference, so the plain address is used only when the complete one is
    // empty or unusable.
    for (const std::string& candidate : {start.verificationURIComplete, start.verificationURI}) {
        // A bare path can parse as a valid relative URL, so validity alone is not enough; scheme
        // and host must be present too.
        const QUrl url(QString::fromStdString(candidate), QUrl::StrictMode);
        if (!candidate.empty() && url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) return url;
    }
    return std::nullopt;
}

} // namespace

VeskCreditsAuthBlock::VeskCreditsAuthBlock(VeskCreditsAccountStore& store, const QColor& accentColor,
                                           VeskLanguage language, bool /*compact*/, VeskUrlOpener openURL,
                                           QWidget* parent)
    : QWidget(parent), store_(store), accent_(accentColor), language_(language), openURL_(std::move(openURL)),
      refreshTimer_(new QTimer(this)) {
    // One sign-in step can change several store values; the zero-length single shot folds their
    // signals into one refresh() that runs once the store's code has returned.
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &VeskCreditsAuthBlock::refresh);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    switchRow_ = new VeskDisclosureRow({}, 10, 11, QFont::Medium, VeskGlassTokens::textSecondary(),
                                       VeskGlassTokens::textSecondary(), 6);
    column->addWidget(switchRow_);

    controls_ = new QWidget;
    auto* controls = new QVBoxLayout(controls_);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    column->addWidget(controls_);

    browser_ = new VeskLabelButton({}, Look::primary, VeskSymbol("safari"));
    // The null entry adds a stretch that takes the spare width, so the button keeps its natural
    // size at the left.
    controls->addWidget(row({browser_, nullptr}, 0));

    spinner_ = new VeskSpinner(kSmallSpinnerPoints);
    spinner_->setColor(VeskGlassTokens::textSecondary());
    waitingText_ = label({}, 11, QFont::Normal, VeskGlassTokens::textSecondary());
    openBrowser_ = new VeskLabelButton({}, Look::glass);
    cancel_ = new VeskLabelButton({}, Look::glass);
    waitingRow_ = row({spinner_, waitingText_, nullptr, openBrowser_, cancel_}, 8);
    controls->addWidget(waitingRow_);

    unopenedURL_ = label({}, 11, QFont::Normal, VeskGlassTokens::textPrimary(), true);
    unopenedURL_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    copyURL_ = new VeskLabelButton({}, Look::glass);
    unopenedRow_ = row({unopenedURL_, copyURL_}, 8);
    controls->addWidget(unopenedRow_);

    auto* codePlate = new VeskPlateWidget(8);
    codePlate->setColors(VeskGlassTokens::surface2(), Qt::transparent);
    auto* codeLayout = new QHBoxLayout(codePlate);
    codeLayout->setContentsMargins(10, 5, 10, 5);
    code_ = label({}, 14, QFont::Bold, accent_);
    // Starts from the label's own font so that size and weight are kept and only the family
    // changes.
    QFont mono = code_->font();
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    code_->setFont(mono);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    codeLayout->addWidget(code_);
    copy_ = new VeskLabelButton({}, Look::glass);
    openDevice_ = new VeskLabelButton({}, Look::glass);
    deviceRow_ = row({codePlate, copy_, openDevice_, nullptr}, 8);
    controls->addWidget(deviceRow_);

    otherRow_ = new VeskDisclosureRow({}, 9.5, 11, QFont::Medium, VeskGlassTokens::textMuted(),
                                      VeskGlassTokens::textSecondary(), 5);
    controls->addWidget(otherRow_);

    options_ = new QWidget;
    auto* options = new QVBoxLayout(options_);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(8);
    auto* choices = new QWidget;
    auto* flow = new VeskFlowLayout(7, 7, choices);
    flow->setContentsMargins(0, 0, 0, 0);
    deviceCode_ = new VeskLabelButton({}, Look::glass, VeskSymbol("qrcode"));
    connectionCode_ = new VeskLabelButton({}, Look::glass, VeskSymbol("key.fill"));
    flow->addWidget(deviceCode_);
    flow->addWidget(connectionCode_);
    options->addWidget(choices);
    token_ = new QLineEdit;
    token_->setEchoMode(QLineEdit::Password);
    vesk::styleGlassInputField(*token_, 8, 8, 6);
    save_ = new VeskLabelButton({}, Look::primary);
    tokenRow_ = row({token_, save_}, 6);
    // row() adds widgets without a stretch factor, so the field at index 0 gets one here to take
    // the spare width. The cast holds because row() always installs a QHBoxLayout.
    static_cast<QHBoxLayout*>(tokenRow_->layout())->setStretch(0, 1);
    options->addWidget(tokenRow_);
    controls->addWidget(options_);

    connect(switchRow_, &QAbstractButton::clicked, this, [this] {
        uiState_.showReconnectOptions = !uiState_.showReconnectOptions;
        refresh();
    });
    // Forgets the address left by an earlier failed opening. Its row goes away with the next
    // refresh(), which a change in the store's sign-in state schedules.
    connect(browser_, &QAbstractButton::clicked, this, [this] {
        uiState_.unopenedURL.clear();
        store_.startOneClickSignIn();
    });
    connect(openBrowser_, &QAbstractButton::clicked, this, [this] { openPage(store_.pendingConnectURL()); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { store_.cancelPendingSignIn(); });
    // Copies the label's text as it stands, so the label must hold the address and nothing else.
    connect(copyURL_, &QAbstractButton::clicked, this, [this] { copyText(unopenedURL_->text()); });
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        if (const auto& pending = store_.pendingDeviceSignIn()) copyText(QString::fromStdString(pending->userCode));
        uiState_.copiedCode = true;
        refresh();
    });
    // Looks up the pending sign-in again at click time, because it may have ended since the button
    // was last shown. The page is chosen by the same devicePage() that decides the button's
    // visibility in refresh().
    connect(openDevice_, &QAbstractButton::clicked, this, [this] {
        if (const auto& pending = store_.pendingDeviceSignIn())
            if (const auto page = devicePage(*pending)) openPage(*page);
    });
    connect(otherRow_, &QAbstractButton::clicked, this, [this] {
        uiState_.showOtherOptions = !uiState_.showOtherOptions;
        refresh();
    });
    connect(deviceCode_, &QAbstractButton::clicked, this, [this] {
        uiState_.unopenedURL.clear();
        store_.startDeviceSignIn();
    });
    connect(connectionCode_, &QAbstractButton::clicked, this, [this] {
        uiState_.showManualToken = !uiState_.showManualToken;
        refresh();
    });
    // Refreshing on each edit keeps the Save button in step with the text. The state already
    // equals the field here, so refresh() does not call setText() and the cursor stays put.
    connect(token_, &QLineEdit::textEdited, this, [this](const QString& text) {
        uiState_.manualTokenInput = text.toStdString();
        refresh();
    });
    // The Return key bypasses the button, so its enabled state is checked here to hold both ways
    // of saving to the same condition.
    connect(token_, &QLineEdit::returnPressed, this, [this] {
        if (save_->isEnabled()) saveToken();
    });
    connect(save_, &QAbstractButton::clicked, this, &VeskCreditsAuthBlock::saveToken);

    // The list can be looped over because the four signals share one member pointer type; a signal
    // with other parameters needs its own connect().
    for (auto signal :
         {&VeskCreditsAccountStore::isSignedInChanged, &VeskCreditsAccountStore::isSigningInChanged,
          &VeskCreditsAccountStore::pendingConnectURLChanged, &VeskCreditsAccountStore::pendingDeviceSignInChanged})
        connect(&store_, signal, this, &VeskCreditsAuthBlock::scheduleRefresh);
    refresh();
}

void VeskCreditsAuthBlock::setLanguage(VeskLanguage language) {
    if (language == language_) return;
    language_ = language;
    refresh();
}

// Takes QString rather than a literal because the connection code placeholder is assembled at run
// time from the host and the prefix.
QString VeskCreditsAuthBlock::t(const QString& en, const QString& tr) const {
    return QString::fromStdString(vesk::veskText(en.toStdString(), tr.toStdString(), language_));
}

void VeskCreditsAuthBlock::scheduleRefresh() { refreshTimer_->start(); }

void VeskCreditsAuthBlock::openPage(const QUrl& url) {
    // Evaluated left to right: the address must pass the check and an opener must be set before
    // the opener is called. If one of the three fails, the address goes into unopenedURL, and
    // refresh() shows it with a Copy button; a success clears it.
    const bool opened = vesk::isSecureWebURL(url) && openURL_ && openURL_(url);
    uiState_.unopenedURL = opened ? std::string() : url.toString().toStdString();
    refresh();
}

void VeskCreditsAuthBlock::copyText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

void VeskCreditsAuthBlock::saveToken() {
    // Works on a copy, so typing during the save does not alter the code being sent. Trimming only
    // serves the blank test; the store receives the text as typed.
    const std::string text = uiState_.manualTokenInput;
    if (platform::text::trimmed(text).empty()) return;
    // Captures nothing, since the lambda ends with saveToken() while the coroutine may still be
    // waiting; everything it needs is a parameter kept in its frame. The store is held by
    // reference and must outlive the task.
    auto run = [](QPointer<VeskCreditsAuthBlock> self, VeskCreditsAccountStore& store,
                  std::string token) -> QCoro::Task<> {
        const bool signedIn = co_await store.saveManualToken(std::move(token));
        // The block may be gone after the wait. If sign-in failed, the typed code and the open
        // sections stay, so the user can correct the code and try again.
        if (!self || !signedIn) co_return;
        // On success the code is dropped from the state, and refresh() then empties the field as
        // well. All three sections fold, so a signed-in user is left with just the "Switch
        // Account" row.
        self->uiState_.manualTokenInput.clear();
        self->uiState_.showManualToken = false;
        self->uiState_.showOtherOptions = false;
        self->uiState_.showReconnectOptions = false;
        self->refresh();
    };
    platform::startDetached(run(QPointer<VeskCreditsAuthBlock>(this), store_, text), "save connection code");
}

void VeskCreditsAuthBlock::refresh() {
    const bool signedIn = store_.isSignedIn();
    const bool signingIn = store_.isSigningIn();
    const auto& device = store_.pendingDeviceSignIn();
    const QUrl connectURL = store_.pendingConnectURL();

    switchRow_->setVisible(signedIn);
    switchRow_->setTitle(t("Switch Account", "Hesap Değiştir"));
    switchRow_->setExpanded(uiState_.showReconnectOptions);
    // Signed out, the controls always show. Signed in, they show only after "Switch Account" is
    // opened.
    controls_->setVisible(!signedIn || uiState_.showReconnectOptions);

    browser_->setLabel(t("Sign In via Browser ↗", "Tarayıcı Üzerinden Giriş Yap ↗"));
    // A pending device code means the browser button did not start this sign-in: it is then
    // disabled but not busy.
    browser_->setBusy(signingIn && !device);
    browser_->setEnabled(!signingIn);

    waitingRow_->setVisible(signingIn);
    if (signingIn)
        spinner_->start();
    else
        spinner_->stop();
    vesk::settings::setText(*waitingText_,
                            device ? t("Waiting for device approval in browser…", "Tarayıcıda cihaz onayı bekleniyor…")
                                   : t("Complete sign-in in your browser…", "Tarayıcıda oturum açmayı tamamlayın…"));
    openBrowser_->setLabel(t("Open Browser ↗", "Tarayıcıda Aç ↗"));
    // Offered for the browser route only; a device sign-in has its own Open button beside the
    // code.
    openBrowser_->setVisible(!device && !connectURL.isEmpty());
    cancel_->setLabel(t("Cancel", "İptal"));

    unopenedRow_->setVisible(!uiState_.unopenedURL.empty());
    vesk::settings::setText(*unopenedURL_, QString::fromStdString(uiState_.unopenedURL));
    copyURL_->setLabel(t("Copy", "Kopyala"));

    deviceRow_->setVisible(device.has_value());
    // Without a pending sign-in the label keeps its last code, hidden along with the row.
    if (device) vesk::settings::setText(*code_, QString::fromStdString(device->userCode));
    copy_->setLabel(uiState_.copiedCode ? t("Copied", "Kopyalandı") : t("Copy", "Kopyala"));
    openDevice_->setLabel(t("Open ↗", "Aç ↗"));
    // If neither address is usable, only this button goes; the code can still be copied and
    // entered by hand.
    openDevice_->setVisible(device && devicePage(*device));

    otherRow_->setTitle(t("Other sign-in options (Device Code, Connection Code)",
                          "Diğer giriş yöntemleri (Cihaz Kodu, Bağlantı Kodu)"));
    otherRow_->setExpanded(uiState_.showOtherOptions);
    options_->setVisible(uiState_.showOtherOptions);
    deviceCode_->setLabel(t("Device Code", "Cihaz Koduyla Bağlan"));
    deviceCode_->setEnabled(!signingIn);
    connectionCode_->setLabel(t("Connection Code", "Bağlantı Kodu Gir"));
    connectionCode_->setActive(uiState_.showManualToken);
    tokenRow_->setVisible(uiState_.showManualToken);
    const QString host = QString::fromStdString(vesk::credits::accountHost());
    // Built from pointer and length, so the prefix need not end in a null character.
    const QString prefix = QString::fromUtf8(VeskCreditsAccountManager::connectionCodePrefix.data(),
                                             static_cast<int>(VeskCreditsAccountManager::connectionCodePrefix.size()));
    token_->setPlaceholderText(t("Paste " + host + " connection code (" + prefix + "…)…",
                                 host + " bağlantı kodunu yapıştırın (" + prefix + "…)…"));
    const QString typed = QString::fromStdString(uiState_.manualTokenInput);
    // Writes only a differing text, because setText() would move the cursor to the end while the
    // user types.
    if (token_->text() != typed) token_->setText(typed);
    save_->setLabel(t("Save", "Kaydet"));
    // The same blank test as in saveToken(), so an enabled button always leads to a save attempt;
    // a code of spaces only keeps it disabled.
    save_->setEnabled(!platform::text::trimmed(uiState_.manualTokenInput).empty());
}
