/*
 * Builds a signed-in and a signed-out form once, then shows one of them and rewrites its texts
 * from the store on each refresh. Clicks start detached store tasks or open account pages; the
 * outcome comes back through the store's change signals, which queue a refresh on a zero-interval
 * timer. A single sign-in block is moved into whichever form is showing, and the error box below
 * serves both. The store must outlive the view and the tasks started here.
 */
#include "VeskKitUI/Credits/VeskCreditsWalletPopover.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"
#include "VeskKit/Credits/VeskCreditsUIFormatter.hpp"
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

constexpr int kPaddingPoints = 14;
constexpr double kStaleSeconds = 300;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The holder is created without a parent; the layout it is added to gives it one, and the buttons
// become the holder's children.
QWidget* buttonFlow(std::initializer_list<QWidget*> buttons) {
    auto* holder = new QWidget;
    auto* flow = new VeskFlowLayout(7, 7, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* button : buttons) flow->addWidget(button);
    return holder;
}

// These coroutines refer to the store and not to the popover. The popover is deleted when its
// popup closes, so a refresh or sign-out started just before that can still run to its end.
QCoro::Task<> refreshStore(VeskCreditsAccountStore& store) { co_await store.refresh(); }
QCoro::Task<> signOutStore(VeskCreditsAccountStore& store) { co_await store.signOut(); }
QCoro::Task<> refreshIfStale(VeskCreditsAccountStore& store) { co_await store.refreshIfStale(kStaleSeconds); }

} // namespace

VeskCreditsWalletPopover::VeskCreditsWalletPopover(VeskCreditsAccountStore& store, const QColor& accentColor,
                                                   std::optional<VeskLanguage> language, VeskUrlOpener openURL,
                                                   QWidget* parent)
    : QWidget(parent), store_(store), accent_(accentColor), languageOverride_(language),
      refreshTimer_(new QTimer(this)) {
    // Several signals in one pass of the event loop restart the same shot, so the texts are
    // rewritten once and not once per signal.
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &VeskCreditsWalletPopover::refresh);
    // The fixed width lets sizeHint work out the wrapped text's height for one known width.
    setFixedWidth(kWidthPoints);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingPoints, kPaddingPoints, kPaddingPoints, kPaddingPoints);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    dot_ = new VeskDotView(8);
    title_ = label({}, 13.5, QFont::Bold, VeskGlassTokens::textPrimary());
    headerRefresh_ = new VeskLabelButton({}, Look::plain, VeskSymbol("arrow.clockwise"));
    headerRefresh_->setTextColor(VeskGlassTokens::textSecondary());
    header->addWidget(dot_);
    header->addWidget(title_);
    header->addStretch();
    header->addWidget(headerRefresh_);
    column->addLayout(header);

    // Used just to build the children; refresh hands them the language again, so a later change
    // reaches them too.
    const VeskLanguage lang = effectiveLanguage();
    // Created without a parent, like the other widgets here; adding it to the column below gives
    // it one.
    signedIn_ = new QWidget;
    auto* in = new QVBoxLayout(signedIn_);
    in->setContentsMargins(0, 0, 0, 0);
    in->setSpacing(12);
    auto* balanceCard = new VeskPlateWidget(10);
    auto* balanceColumn = new QVBoxLayout(balanceCard);
    balanceColumn->setContentsMargins(10, 10, 10, 10);
    balanceColumn->setSpacing(4);
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(8);
    balance_ = label({}, 22, QFont::Bold, VeskGlassTokens::textPrimary());
    dollars_ = label({}, 11.5, QFont::Normal, VeskGlassTokens::textSecondary());
    amounts->addWidget(balance_, 0, Qt::AlignBaseline);
    amounts->addWidget(dollars_, 0, Qt::AlignBaseline);
    amounts->addStretch();
    balanceColumn->addLayout(amounts);
    auto* identity = new QHBoxLayout;
    identity->setSpacing(6);
    email_ = label({}, 11.5, QFont::Normal, VeskGlassTokens::textSecondary());
    held_ = label({}, 10.5, QFont::Normal, VeskGlassTokens::textMuted());
    identity->addWidget(email_);
    identity->addWidget(held_);
    identity->addStretch();
    balanceColumn->addLayout(identity);
    in->addWidget(balanceCard);
    // These values are the starting content; refresh replaces them through setContent and keeps
    // the same block.
    summary_ = new VeskAppBudgetSummaryBlock(store_.currentAppName(), store_.currentAppBudget(),
                                             store_.budgetWarnings(), lang);
    in->addWidget(summary_);
    in->addWidget(new VeskDividerLine);
    editor_ = new VeskAppBudgetEditorBlock(store_, lang);
    in->addWidget(editor_);
    in->addWidget(new VeskDividerLine);
    topUp_ = new VeskLabelButton({}, Look::primary);
    portal_ = new VeskLabelButton({}, Look::glass);
    refresh_ = new VeskLabelButton({}, Look::glass);
    signOut_ = new VeskLabelButton({}, Look::glass);
    in->addWidget(buttonFlow({topUp_, portal_, refresh_, signOut_}));
    // Stays empty until refresh moves the sign-in block in; its counterpart in the signed-out form
    // works the same way.
    authSignedInSlot_ = new QWidget;
    auto* inSlot = new QVBoxLayout(authSignedInSlot_);
    inSlot->setContentsMargins(0, 0, 0, 0);
    in->addWidget(authSignedInSlot_);
    column->addWidget(signedIn_);

    signedOut_ = new QWidget;
    auto* out = new QVBoxLayout(signedOut_);
    out->setContentsMargins(0, 0, 0, 0);
    out->setSpacing(12);
    intro_ = label({}, 11.5, QFont::Normal, VeskGlassTokens::textSecondary(), true);
    out->addWidget(intro_);
    authSignedOutSlot_ = new QWidget;
    auto* outSlot = new QVBoxLayout(authSignedOutSlot_);
    outSlot->setContentsMargins(0, 0, 0, 0);
    out->addWidget(authSignedOutSlot_);
    out->addWidget(new VeskDividerLine);
    topUpOut_ = new VeskLabelButton({}, Look::glass);
    portalOut_ = new VeskLabelButton({}, Look::glass);
    out->addWidget(buttonFlow({topUpOut_, portalOut_}));
    column->addWidget(signedOut_);

    // One sign-in block for both forms, so its flags survive a sign-in.
    auth_ = new VeskCreditsAuthBlock(store_, accent_, lang, true, std::move(openURL));
    // Placed in the outer column below both forms, so a failed sign-in and a failed refresh are
    // shown in the same spot.
    error_ = new VeskNoticeBox(8, 8);
    column->addWidget(error_);

    // The lambda is copied into two connections. Both have this popover as their context, so they
    // end with it and the captured pointer is not used after its destruction.
    const auto refreshAction = [this] { platform::startDetached(refreshStore(store_), "wallet refresh"); };
    connect(headerRefresh_, &QAbstractButton::clicked, this, refreshAction);
    connect(refresh_, &QAbstractButton::clicked, this, refreshAction);
    connect(signOut_, &QAbstractButton::clicked, this,
            [this] { platform::startDetached(signOutStore(store_), "wallet sign-out"); });
    // The language is read at the click and not captured here, so the page is asked for in the
    // language in force at that moment.
    for (VeskLabelButton* button : {topUp_, topUpOut_})
        connect(button, &QAbstractButton::clicked, this, [this] { store_.openTopUpPage(effectiveLanguage()); });
    for (VeskLabelButton* button : {portal_, portalOut_})
        connect(button, &QAbstractButton::clicked, this, [this] { store_.openBudgetsPage(effectiveLanguage()); });

    for (auto signal : {&VeskCreditsAccountStore::isSignedInChanged, &VeskCreditsAccountStore::profileChanged,
                        &VeskCreditsAccountStore::isRefreshingChanged, &VeskCreditsAccountStore::lastErrorChanged})
        connect(&store_, signal, this, &VeskCreditsWalletPopover::scheduleRefresh);
    connect(&uiState_, &VeskLanguageAwareUIState::languageRevisionChanged, this,
            &VeskCreditsWalletPopover::scheduleRefresh);
    // Must stay last: it touches the children created above, and it gives the sign-in block its
    // first parent and layout. Until then that block belongs to neither slot.
    refresh();
}

// The header pill passes its already resolved language, so a popover opened from there keeps it
// until closed. Built without one, the view follows the current language.
VeskLanguage VeskCreditsWalletPopover::effectiveLanguage() const {
    (void)uiState_.languageRevision();
    return languageOverride_.value_or(VeskLanguage::current());
}

QString VeskCreditsWalletPopover::t(const QString& en, const QString& tr) const {
    return qs(vesk::veskText(en.toStdString(), tr.toStdString(), effectiveLanguage()));
}

// Takes the largest of three measures, because wrapped text can need more height than the plain
// hint reports. With 420 for the width, a minimum of 400 and a hint of 410, the result is 352 by
// 420.
QSize VeskCreditsWalletPopover::sizeHint() const {
    const int height = std::max({layout()->totalHeightForWidth(kWidthPoints), layout()->totalMinimumSize().height(),
                                 layout()->totalSizeHint().height()});
    return {kWidthPoints, height};
}

void VeskCreditsWalletPopover::scheduleRefresh() { refreshTimer_->start(); }

// The check is started and not waited for, so the popover appears at once with what the store
// holds and is updated when the store signals a change.
void VeskCreditsWalletPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    platform::startDetached(refreshIfStale(store_), "wallet refresh if stale");
}

void VeskCreditsWalletPopover::refresh() {
    const VeskLanguage language = effectiveLanguage();
    // Being signed in is not enough: until the profile has arrived the signed-out form stays up.
    // The dereference of the profile further down relies on this test.
    const bool hasProfile = store_.isSignedIn() && store_.profile();
    const QString host = qs(vesk::credits::accountHost());

    dot_->setColor(vesk::settings::healthColor(store_.healthStatus()));
    vesk::settings::setText(*title_, t("Tavrel Credits", "Tavrel Kredisi"));
    // While the store is refreshing, both refresh buttons are disabled, so a second click cannot
    // start another run; the header one also shows the busy arc.
    const bool refreshing = store_.isRefreshing();
    headerRefresh_->setBusy(refreshing);
    headerRefresh_->setEnabled(!refreshing);
    headerRefresh_->setToolTip(t("Refresh", "Yenile"));
    headerRefresh_->setAccessibleName(t("Refresh", "Yenile"));

    signedIn_->setVisible(hasProfile);
    signedOut_->setVisible(!hasProfile);
    QWidget* slot = hasProfile ? authSignedInSlot_ : authSignedOutSlot_;
    // The block moves just when the form changes. Setting a parent hides the widget and takes its
    // focus, so doing it on each refresh would disturb someone typing a connection code. On the
    // first call it has no parent, so it is always placed.
    if (auth_->parentWidget() != slot) {
        auth_->setParent(slot);
        // Qt removes the block from the old slot's layout when its parent changes, so it is never
        // listed in both.
        slot->layout()->addWidget(auth_);
        // Needed because setParent leaves a widget hidden, even if it was visible before.
        auth_->show();
    }
    auth_->setLanguage(language);
    editor_->setLanguage(language);
    // Just the form on show gets new texts. The other one is filled when it takes over, since the
    // sign-in and profile signals bring control back here.
    if (hasProfile) {
        const VeskCreditAccountProfile& profile = *store_.profile();
        vesk::settings::setText(*balance_, qs(vesk::credits::creditsWithUnit(profile.creditsAvailable(), language)));
        vesk::settings::setText(*dollars_, qs(vesk::credits::dollarText(profile)));
        // A missing address and an empty one are treated alike: the label is hidden, so the held
        // amount moves to the start of the row.
        const std::string email = profile.email.value_or("");
        email_->setVisible(!email.empty());
        vesk::settings::setText(*email_, qs(email));
        // Shown from one micro upwards; at zero or below the label is hidden, although its text is
        // still set.
        held_->setVisible(profile.heldMicros >= 1);
        vesk::settings::setText(*held_, "· " + t("Held", "Bloke") + ": " +
                                            qs(VeskCreditsUIFormatter::formatCredits(profile.creditsHeld(), language)));
        summary_->setContent(store_.currentAppName(), store_.currentAppBudget(), store_.budgetWarnings(), language);
        topUp_->setLabel(t("Top Up ↗", "Kredi Yükle ↗"));
        portal_->setLabel(t("Manage in Portal ↗", "Portalda Yönet ↗"));
        refresh_->setLabel(t("Refresh", "Yenile"));
        refresh_->setEnabled(!refreshing);
        signOut_->setLabel(t("Sign Out", "Çıkış"));
    } else {
        vesk::settings::setText(
            *intro_,
            t("Connect your " + host +
                  " account once to share Tavrel AI credits and per-app spending limits across all Tavrel apps.",
              "Tek seferde " + host +
                  " hesabınızı bağlayarak tüm Tavrel uygulamalarında ortak AI kredisi ve uygulama bazlı "
                  "harcama limiti kullanın."));
        topUpOut_->setLabel(t("Top Up ↗", "Kredi Yükle ↗"));
        portalOut_->setLabel(t("Manage in Portal ↗", "Portalda Yönet ↗"));
    }
    const std::optional<std::string>& lastError = store_.lastError();
    // An empty message counts as no error, so the box never appears without text.
    const bool showsError = lastError && !lastError->empty();
    error_->setVisible(showsError);
    // With no error the old notice stays in the hidden box; it is replaced before the box is
    // needed again, within the same refresh.
    if (showsError)
        error_->setNotice(VeskSymbol("exclamationmark.triangle.fill"), VeskGlassTokens::warning(), qs(*lastError),
                          vesk::settings::withAlpha(VeskGlassTokens::danger(), 0.16), Qt::transparent);
}

void VeskCreditsWalletPopover::paintEvent(QPaintEvent*) {
    // The popover window paints the plate and arrow; standing alone (the
    // gallery, tests) the view paints its own ground.
    if (parentWidget()) return;
    QPainter painter(this);
    // The same colour as the ground of the pill's popup; change both together so the view looks
    // alike standing alone and in the popup.
    painter.fillRect(rect(), QColor(18, 21, 40, 247));
}
