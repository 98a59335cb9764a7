/*
 * Shows one of two bodies inside a glass card, depending on whether the store has a signed-in
 * account with a loaded profile. The constructor builds both bodies and wires the buttons, and
 * refresh() then reads the store and sets texts and visibility. Click handlers call the store or
 * the owner's callback and change no widget themselves, so a result becomes visible at the next
 * refresh(). The store is held by reference and has to outlive the section.
 */
#include "VeskKitUI/AI/VeskAICreditsSection.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Credits/VeskAppBudgetEditorBlock.hpp"
#include "VeskKitUI/Credits/VeskAppBudgetSummaryBlock.hpp"
#include "VeskKitUI/Credits/VeskCreditsAuthBlock.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"

namespace {

using Look = VeskLabelButton::Look;
using vesk::settings::label;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// These free coroutines hold a reference to the store and nothing of the section, so a run that is
// still suspended does not depend on the widget. The store itself must stay alive until they
// finish.
QCoro::Task<> refreshStore(VeskCreditsAccountStore& store) { co_await store.refresh(); }
QCoro::Task<> signOutStore(VeskCreditsAccountStore& store) { co_await store.signOut(); }

} // namespace

// The accent is passed on to the sign-in block and not kept, so refresh() cannot change it. The
// language is kept because the page buttons need it at click time.
VeskAICreditsSection::VeskAICreditsSection(VeskCreditsAccountStore& store, const QColor& accent, VeskLanguage language,
                                           VeskUrlOpener openURL, QWidget* parent)
    : VeskGlassCard(16, 14, nullptr, parent), store_(store), language_(language) {
    QVBoxLayout* column = contentLayout();
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    dot_ = new VeskDotView(9);
    title_ = label({}, 13.5, QFont::Bold, VeskGlassTokens::textPrimary());
    refresh_ = new VeskLabelButton({}, Look::glass, VeskSymbol("arrow.clockwise"));
    refresh_->setPointSize(11.5, QFont::Medium);
    notConnected_ = new VeskCapsuleLabel({}, 11, QFont::Medium, 9, 3);
    notConnected_->setColors(VeskGlassTokens::textSecondary(), VeskGlassTokens::surface2());
    header->addWidget(dot_);
    header->addWidget(title_);
    header->addStretch();
    header->addWidget(refresh_);
    header->addWidget(notConnected_);
    column->addLayout(header);

    // One container for the whole account body, so that a single setVisible() call swaps it with
    // the signed-out one.
    signedIn_ = new QWidget;
    auto* in = new QVBoxLayout(signedIn_);
    in->setContentsMargins(0, 0, 0, 0);
    in->setSpacing(12);
    auto* account = new QHBoxLayout;
    account->setSpacing(12);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(3);
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(8);
    balance_ = label({}, 21, QFont::Bold, VeskGlassTokens::textPrimary());
    dollars_ = label({}, 12, QFont::Normal, VeskGlassTokens::textSecondary());
    amounts->addWidget(balance_, 0, Qt::AlignBaseline);
    amounts->addWidget(dollars_, 0, Qt::AlignBaseline);
    amounts->addStretch();
    figures->addLayout(amounts);
    email_ = label({}, 11.5, QFont::Normal, VeskGlassTokens::textSecondary());
    figures->addWidget(email_);
    account->addLayout(figures);
    account->addStretch();
    auto* buttons = new QWidget;
    auto* flow = new VeskFlowLayout(6, 6, buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    topUp_ = new VeskLabelButton({}, Look::primary);
    spending_ = new VeskLabelButton({}, Look::glass);
    signOut_ = new VeskLabelButton({}, Look::glass);
    flow->addWidget(topUp_);
    flow->addWidget(spending_);
    flow->addWidget(signOut_);
    account->addWidget(buttons, 1);
    in->addLayout(account);
    // The divider sits inside this area together with the summary, so hiding the area leaves no
    // stray line behind.
    summaryArea_ = new QWidget;
    auto* summary = new QVBoxLayout(summaryArea_);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(12);
    summary->addWidget(new VeskDividerLine);
    // Filled from the store as it stands at construction; refresh() replaces the content later.
    summary_ = new VeskAppBudgetSummaryBlock(store_.currentAppName(), store_.currentAppBudget(),
                                             store_.budgetWarnings(), language);
    summary->addWidget(summary_);
    in->addWidget(summaryArea_);
    editorRow_ = new VeskDisclosureRow({}, 9.5, 11.5, QFont::Medium, VeskGlassTokens::textMuted(),
                                       VeskGlassTokens::textSecondary(), 5);
    in->addWidget(editorRow_);
    editor_ = new VeskAppBudgetEditorBlock(store_, language);
    in->addWidget(editor_);
    column->addWidget(signedIn_);

    signedOut_ = new QWidget;
    auto* out = new QVBoxLayout(signedOut_);
    out->setContentsMargins(0, 0, 0, 0);
    out->setSpacing(12);
    intro_ = label({}, 12, QFont::Normal, VeskGlassTokens::textSecondary(), true);
    out->addWidget(intro_);
    // The opener is moved into the sign-in block, so it must not be used after this line. The
    // top-up and spending pages are opened through the store instead.
    auth_ = new VeskCreditsAuthBlock(store_, accent, language, false, std::move(openURL));
    out->addWidget(auth_);
    column->addWidget(signedOut_);

    error_ = new VeskNoticeBox(9, 9);
    column->addWidget(error_);

    // Started detached because a click handler cannot await the coroutine; the handler returns
    // while the refresh may still be running.
    connect(refresh_, &QAbstractButton::clicked, this,
            [this] { platform::startDetached(refreshStore(store_), "credits refresh"); });
    connect(signOut_, &QAbstractButton::clicked, this,
            [this] { platform::startDetached(signOutStore(store_), "credits sign-out"); });
    // language_ is read when the button is clicked, so the page follows the language of the latest
    // refresh().
    connect(topUp_, &QAbstractButton::clicked, this, [this] { store_.openTopUpPage(language_); });
    connect(spending_, &QAbstractButton::clicked, this, [this] { store_.openBudgetsPage(language_); });
    // The fold state is not flipped here. The owner changes its flag and passes it back through
    // refresh().
    connect(editorRow_, &QAbstractButton::clicked, this, [this] {
        if (onToggleBudgetEditor) onToggleBudgetEditor();
    });
}

// Rereads the store on each call, so it can run after any change there. The language is stored
// first for the page buttons.
void VeskAICreditsSection::refresh(VeskLanguage language, bool showBudgetEditor) {
    language_ = language;
    const auto t = [language](const char* en, const char* tr) { return qs(vesk::veskText(en, tr, language)); };
    const bool signedIn = store_.isSignedIn();
    // Being signed in is not enough for the account body. With a session but no profile yet, the
    // sign-in body shows, while the header still offers the refresh button and hides "Not
    // connected", so the profile can be asked for again.
    const bool hasProfile = signedIn && store_.profile();

    dot_->setColor(vesk::settings::healthColor(store_.healthStatus()));
    vesk::settings::setText(*title_, t("1. Tavrel Account (Easiest Way)", "1. Tavrel Hesabı (En Kolay Yol)"));
    refresh_->setVisible(signedIn);
    // Disabled while the store is refreshing, so that clicks cannot start overlapping runs. The
    // label is emptied for that time and comes back with the next refresh() after the run ends.
    refresh_->setEnabled(!store_.isRefreshing());
    refresh_->setBusy(store_.isRefreshing());
    refresh_->setLabel(store_.isRefreshing() ? QString() : t("Refresh", "Yenile"));
    notConnected_->setVisible(!signedIn);
    notConnected_->setText(t("Not connected", "Bağlı değil"));

    signedIn_->setVisible(hasProfile);
    signedOut_->setVisible(!hasProfile);
    if (hasProfile) {
        // Dereferenced only under hasProfile. The reference points to the store's own profile, so
        // it is used within this call and not kept.
        const VeskCreditAccountProfile& profile = *store_.profile();
        vesk::settings::setText(*balance_, qs(vesk::credits::creditsWithUnit(profile.creditsAvailable(), language)));
        vesk::settings::setText(*dollars_, qs(vesk::credits::dollarText(profile)));
        // A missing address is treated like an empty one, and both hide the label.
        const std::string email = profile.email.value_or("");
        email_->setVisible(!email.empty());
        vesk::settings::setText(*email_, qs(email));
        topUp_->setLabel(t("Top Up ↗", "Kredi Yükle ↗"));
        spending_->setLabel(t("Spending ↗", "Harcama Özeti ↗"));
        signOut_->setLabel(t("Sign Out", "Çıkış"));
        const auto budget = store_.currentAppBudget();
        const auto warnings = store_.budgetWarnings();
        // A warning is enough to show the area even without a budget; with neither, the divider
        // and the summary disappear together.
        summaryArea_->setVisible(budget || !warnings.empty());
        summary_->setContent(store_.currentAppName(), budget, warnings, language);
        editorRow_->setTitle(t("Spending limits & low-balance alerts", "Harcama limiti ve düşük bakiye uyarısı"));
        editorRow_->setExpanded(showBudgetEditor);
        // The editor is only hidden when folded, and its language is set either way, so unfolding
        // it does not show texts in an old language.
        editor_->setVisible(showBudgetEditor);
        editor_->setLanguage(language);
    } else {
        // The signed-out texts are updated only while that body is visible. Signing out leads
        // through this branch at the next refresh(), which brings them up to date.
        vesk::settings::setText(*intro_, t("Use all AI models right away with one account — no API keys or technical "
                                           "setup needed.",
                                           "API anahtarı veya teknik kurulum gerekmeden tek hesapla tüm AI modellerini "
                                           "hemen kullanın."));
        auth_->setLanguage(language);
    }
    // An absent message and an empty one both count as no error. The box lies outside the two
    // bodies, so it can appear under either of them, and it keeps its old text while hidden.
    const std::optional<std::string>& lastError = store_.lastError();
    const bool showsError = lastError && !lastError->empty();
    error_->setVisible(showsError);
    if (showsError)
        error_->setNotice(VeskSymbol("exclamationmark.triangle.fill"), VeskGlassTokens::warning(), qs(*lastError),
                          vesk::settings::withAlpha(VeskGlassTokens::danger(), 0.16), Qt::transparent);
}
