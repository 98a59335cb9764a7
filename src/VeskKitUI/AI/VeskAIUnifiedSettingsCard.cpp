/*
 * Fills one column of settings sections from the host's configuration, the credits and catalog
 * stores and uiState_. User edits reported by a section change uiState_ or host_.config first and
 * then run refreshNow(), which hands the values down again. Configuration edits meet in
 * writeConfig(), which stores, tells the host and refreshes in that order. Store signals and the
 * host's setters go through scheduleRefresh() instead, where a timer folds a burst of changes into
 * one pass.
 */
#include "VeskKitUI/AI/VeskAIUnifiedSettingsCard.hpp"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/AI/VeskAIModelCatalogStore.hpp"
#include "VeskKit/AI/VeskAIModelSelection.hpp"
#include "VeskKit/AI/VeskUnifiedCatalogBuilder.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKitUI/AI/VeskAIAdvancedSection.hpp"
#include "VeskKitUI/AI/VeskAICreditsSection.hpp"
#include "VeskKitUI/AI/VeskAIDisclosureCard.hpp"
#include "VeskKitUI/AI/VeskAIModelBrowser.hpp"
#include "VeskKitUI/AI/VeskAIOwnKeySection.hpp"
#include "VeskKitUI/AI/VeskAIQuickPicksSection.hpp"

namespace {

using Feedback = VeskAIUnifiedSettingsUIState::KeyFeedback;

constexpr double kStaleSeconds = 300;

// Runs detached, so the card may be destroyed while the credits refresh is awaited; the QPointer
// then reads null and the catalog step is dropped. The stores are plain references without such a
// guard and have to outlive the coroutine.
QCoro::Task<> refreshOnShow(QPointer<QObject> card, VeskCreditsAccountStore& credits,
                            VeskAIModelCatalogStore& catalog) {
    co_await credits.refreshIfStale(kStaleSeconds);
    if (!card) co_return;
    co_await catalog.refresh(false, true);
}

QCoro::Task<> updateCatalog(VeskAIModelCatalogStore& catalog) { co_await catalog.refresh(true, true); }

} // namespace

// Both stores are held by reference and must outlive the card. The sections have to exist before
// the closing refreshNow(), which uses them.
VeskAIUnifiedSettingsCard::VeskAIUnifiedSettingsCard(Host host, const QColor& accentColor,
                                                     std::optional<VeskLanguage> language,
                                                     VeskCreditsAccountStore& creditsStore,
                                                     VeskAIModelCatalogStore& catalogStore, VeskUrlOpener openURL,
                                                     QWidget* parent)
    : QWidget(parent), host_(std::move(host)), accent_(accentColor), languageOverride_(language),
      creditsStore_(creditsStore), catalogStore_(catalogStore), refreshTimer_(new QTimer(this)) {
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &VeskAIUnifiedSettingsCard::refreshNow);

    const VeskLanguage lang = effectiveLanguage();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    credits_ = new VeskAICreditsSection(creditsStore_, accent_, lang, std::move(openURL));
    quickPicks_ = new VeskAIQuickPicksSection;
    browser_ = new VeskAIModelBrowser;
    browserCard_ = new VeskAIDisclosureCard(browser_);
    ownKey_ = new VeskAIOwnKeySection;
    ownKeyCard_ = new VeskAIDisclosureCard(ownKey_);
    advanced_ = new VeskAIAdvancedSection;
    advancedCard_ = new VeskAIDisclosureCard(advanced_);
    // The order here is the order on screen. browser_, ownKey_ and advanced_ are missing because
    // their disclosure cards carry them. The casts give the braced list a single element type.
    for (QWidget* section :
         {static_cast<QWidget*>(credits_), static_cast<QWidget*>(quickPicks_), static_cast<QWidget*>(browserCard_),
          static_cast<QWidget*>(ownKeyCard_), static_cast<QWidget*>(advancedCard_)})
        column->addWidget(section);
    column->addStretch();

    credits_->onToggleBudgetEditor = [this] {
        uiState_.showBudgetEditor = !uiState_.showBudgetEditor;
        refreshNow();
    };
    quickPicks_->onPick = [this](const VeskUnifiedModelRowItem& row) { applyModelSelection(row); };
    const auto toggler = [this](bool VeskAIUnifiedSettingsUIState::*flag) {
        return [this, flag] {
            uiState_.*flag = !(uiState_.*flag);
            refreshNow();
        };
    };
    browserCard_->onToggle = toggler(&VeskAIUnifiedSettingsUIState::showAllModels);
    ownKeyCard_->onToggle = toggler(&VeskAIUnifiedSettingsUIState::showOwnKeySection);
    advancedCard_->onToggle = toggler(&VeskAIUnifiedSettingsUIState::showAdvancedSettings);
    browser_->onQueryChanged = [this](std::string query) {
        uiState_.searchQuery = std::move(query);
        refreshNow();
    };
    browser_->onCategoryChanged = [this](VeskAIModelFilterCategory category) {
        uiState_.selectedCategory = category;
        refreshNow();
    };
    browser_->onRowChosen = [this](const VeskUnifiedModelRowItem& row) { applyModelSelection(row); };
    ownKey_->onSelectProvider = [this](VeskAIProvider provider) { selectProvider(provider); };
    // The text is stored before the refresh because refreshNow() passes apiKeyInput back to the
    // section, and an older value there would not match what was just typed.
    ownKey_->onKeyInputChanged = [this](std::string text) {
        uiState_.apiKeyInput = std::move(text);
        refreshNow();
    };
    ownKey_->onSaveKey = [this] { saveKey(); };
    ownKey_->onClearKey = [this] { clearKey(); };
    ownKey_->onConnectTresmor = [this] {
        if (host_.onConnectTresmor) host_.onConnectTresmor();
    };
    advanced_->onUpdateCatalog = [this] { platform::startDetached(updateCatalog(catalogStore_), "catalog update"); };
    advanced_->onEndpointEdited = [this](std::string endpoint) {
        VeskAIConfig config = host_.config;
        config.endpointURL = std::move(endpoint);
        writeConfig(std::move(config));
    };
    advanced_->onModelEdited = [this](std::string model) {
        VeskAIConfig config = host_.config;
        config.model = std::move(model);
        writeConfig(std::move(config));
    };

    // Queued through the timer, not refreshed directly: a store that changes its profile, error
    // and refreshing flag in one go costs one rebuild instead of three.
    for (auto signal : {&VeskCreditsAccountStore::isSignedInChanged, &VeskCreditsAccountStore::profileChanged,
                        &VeskCreditsAccountStore::isRefreshingChanged, &VeskCreditsAccountStore::lastErrorChanged,
                        &VeskCreditsAccountStore::isSigningInChanged})
        connect(&creditsStore_, signal, this, &VeskAIUnifiedSettingsCard::scheduleRefresh);
    for (auto signal :
         {&VeskAIModelCatalogStore::documentChanged, &VeskAIModelCatalogStore::discoveredLocalModelsChanged,
          &VeskAIModelCatalogStore::isSyncingChanged})
        connect(&catalogStore_, signal, this, &VeskAIUnifiedSettingsCard::scheduleRefresh);
    connect(&uiState_, &VeskLanguageAwareUIState::languageRevisionChanged, this,
            &VeskAIUnifiedSettingsCard::scheduleRefresh);
    refreshNow();
}

// A language given to the constructor wins and stays fixed. Without one, VeskLanguage::current()
// is read on each call, so a changed language shows at the next refresh.
VeskLanguage VeskAIUnifiedSettingsCard::effectiveLanguage() const {
    (void)uiState_.languageRevision();
    return languageOverride_.value_or(VeskLanguage::current());
}

// An equal value is ignored, which lets a host echo the configuration back from onConfigChanged
// without causing another refresh. onConfigChanged is not called from here, so following the host
// does not loop.
void VeskAIUnifiedSettingsCard::setConfig(const VeskAIConfig& config) {
    if (config == host_.config) return;
    host_.config = config;
    scheduleRefresh();
}

void VeskAIUnifiedSettingsCard::setHasSavedAPIKey(bool hasSavedAPIKey) {
    host_.hasSavedAPIKey = hasSavedAPIKey;
    scheduleRefresh();
}

// Starting a timer that is already running restarts it, so several calls before control returns to
// the event loop still give one refreshNow().
void VeskAIUnifiedSettingsCard::scheduleRefresh() { refreshTimer_->start(); }

void VeskAIUnifiedSettingsCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    platform::startDetached(refreshOnShow(QPointer<QObject>(this), creditsStore_, catalogStore_),
                            "AI settings refresh on show");
}

bool VeskAIUnifiedSettingsCard::isRowSelected(const VeskUnifiedModelRowItem& row) const {
    return vesk::ai::isRowSelected(host_.config.model, row);
}

// host_.config is replaced before the callback, so a host that reads config() or echoes it through
// setConfig() meets the new value. Refreshing last also picks up what the host changed during the
// callback.
void VeskAIUnifiedSettingsCard::writeConfig(VeskAIConfig config) {
    host_.config = std::move(config);
    if (host_.onConfigChanged) host_.onConfigChanged(host_.config);
    refreshNow();
}

// The row may be an element of rows_, which the refresh inside writeConfig() replaces. It is
// therefore used up while the argument is built and must not be read after the call.
void VeskAIUnifiedSettingsCard::applyModelSelection(const VeskUnifiedModelRowItem& row) {
    writeConfig(vesk::ai::applyModelSelection(row, host_.config.provider, catalogStore_.document()));
}

// Starts from a configuration made from the provider alone, so the earlier model and endpoint are
// not passed on. The old key feedback is dropped and the browser category chosen first, because
// writeConfig() ends with the refresh that shows them.
void VeskAIUnifiedSettingsCard::selectProvider(VeskAIProvider provider) {
    uiState_.apiKeyFeedback.reset();
    uiState_.selectedCategory = vesk::ai::categoryForProvider(provider, !catalogStore_.discoveredLocalModels().empty());
    writeConfig(VeskAIConfig::make(provider));
}

// Surrounding white space is dropped, so "  abc " reaches the host as "abc"; blank input returns
// with field and message untouched. After an attempt the field is emptied whether or not the key
// was stored. A missing callback counts as not stored.
void VeskAIUnifiedSettingsCard::saveKey() {
    const std::string key = platform::text::trimmed(uiState_.apiKeyInput);
    if (key.empty()) return;
    const bool stored = host_.onSaveAPIKey && host_.onSaveAPIKey(key);
    uiState_.apiKeyInput.clear();
    uiState_.apiKeyFeedback = stored ? Feedback::saved : Feedback::saveFailed;
    refreshNow();
}

void VeskAIUnifiedSettingsCard::clearKey() {
    if (host_.onClearAPIKey) host_.onClearAPIKey();
    uiState_.apiKeyInput.clear();
    uiState_.apiKeyFeedback = Feedback::removed;
    refreshNow();
}

void VeskAIUnifiedSettingsCard::refreshNow() {
    // This pass covers whatever was pending; leaving the timer running would repeat the work on
    // the next turn of the event loop.
    refreshTimer_->stop();
    const VeskLanguage language = effectiveLanguage();
    const auto t = [language](const std::string& en, const std::string& tr) {
        return QString::fromStdString(vesk::veskText(en, tr, language));
    };
    rows_ =
        VeskUnifiedCatalogBuilder::buildRows(catalogStore_.document(), catalogStore_.discoveredLocalModels(), language);
    credits_->refresh(language, uiState_.showBudgetEditor);
    quickPicks_->refresh(vesk::ai::quickPicks(rows_, host_.config.model), host_.config.model, language, accent_);

    // Counts the whole list, not the rows left by search or category: 42 rows read as "42 models"
    // even while a query matches three.
    const std::string count = std::to_string(rows_.size());
    browserCard_->setTitle(
        t("Browse & search all models (" + count + " models)", "Tüm modelleri gör ve ara (" + count + " model)"));
    browserCard_->setExpanded(uiState_.showAllModels);
    // A collapsed browser keeps its last rows; it catches up when opened.
    if (uiState_.showAllModels)
        browser_->refresh(rows_, uiState_.searchQuery, uiState_.selectedCategory, host_.config.model, language,
                          accent_);

    ownKeyCard_->setTitle(
        t("Use my own API key / provider (Optional)", "Kendi API anahtarımı kullanmak istiyorum (İsteğe bağlı)"));
    ownKeyCard_->setExpanded(uiState_.showOwnKeySection);
    VeskAIOwnKeyState keyState;
    keyState.config = host_.config;
    keyState.hasSavedAPIKey = host_.hasSavedAPIKey;
    keyState.canClearKey = static_cast<bool>(host_.onClearAPIKey);
    keyState.canConnectTresmor = static_cast<bool>(host_.onConnectTresmor);
    keyState.isSignedIn = creditsStore_.isSignedIn();
    keyState.apiKeyInput = uiState_.apiKeyInput;
    keyState.feedback = uiState_.apiKeyFeedback;
    ownKey_->refresh(keyState, language, accent_);

    advancedCard_->setTitle(t("Advanced settings (Catalog sync & manual endpoint)",
                              "Gelişmiş ayarlar (Katalog güncelleme ve özel uç nokta)"));
    advancedCard_->setExpanded(uiState_.showAdvancedSettings);
    advanced_->refresh({host_.config, catalogStore_.document().catalogVersion, rows_.size(),
                        catalogStore_.discoveredLocalModels().size(), catalogStore_.isSyncing()},
                       language);
}
