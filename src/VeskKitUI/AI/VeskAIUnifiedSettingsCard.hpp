#pragma once
// The one settings view in which an application chooses how its AI features
// run: the credits account, quick picks, the model browser, an own API key or
// provider, and advanced overrides. The host owns the configuration (the card
// writes a whole new one through onConfigChanged and follows setConfig) and
// the API key (handed to onSaveAPIKey, which answers whether it was stored).
// Children persist; store changes are merged by a 0 ms timer and applied in
// place, so focus, typed text and scroll position survive. On show it asks
// the credits store to refresh when stale, then the catalog to refresh with
// local discovery. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QWidget>

#include "VeskKit/AI/VeskAIConfig.hpp"
#include "VeskKit/AI/VeskAIUnifiedSettingsUIState.hpp"
#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"
#include "VeskKit/Credits/VeskUrlOpener.hpp"

class QTimer;
class VeskAIAdvancedSection;
class VeskAICreditsSection;
class VeskAIDisclosureCard;
class VeskAIModelBrowser;
class VeskAIModelCatalogStore;
class VeskAIOwnKeySection;
class VeskAIQuickPicksSection;
class VeskCreditsAccountStore;

class VeskAIUnifiedSettingsCard : public QWidget {
    Q_OBJECT
public:
    struct Host {
        VeskAIConfig config;
        std::function<void(const VeskAIConfig&)> onConfigChanged;
        bool hasSavedAPIKey = false;
        // True when the host stored the key.
        std::function<bool(const std::string&)> onSaveAPIKey;
        std::function<void()> onClearAPIKey;    // optional
        std::function<void()> onConnectTresmor; // optional
    };

    VeskAIUnifiedSettingsCard(Host host, const QColor& accentColor, std::optional<VeskLanguage> language,
                              VeskCreditsAccountStore& creditsStore, VeskAIModelCatalogStore& catalogStore,
                              VeskUrlOpener openURL = vesk::desktopUrlOpener(), QWidget* parent = nullptr);

    const VeskAIConfig& config() const { return host_.config; }
    void setConfig(const VeskAIConfig& config);
    void setHasSavedAPIKey(bool hasSavedAPIKey);
    VeskLanguage effectiveLanguage() const;
    VeskAIUnifiedSettingsUIState& uiState() { return uiState_; }
    const std::vector<VeskUnifiedModelRowItem>& rows() const { return rows_; }

    bool isRowSelected(const VeskUnifiedModelRowItem& row) const;
    void applyModelSelection(const VeskUnifiedModelRowItem& row);
    void selectProvider(VeskAIProvider provider);

    // Applies pending store changes now (tests, benchmarks).
    void refreshNow();

    VeskAICreditsSection* creditsSection() const { return credits_; }
    VeskAIQuickPicksSection* quickPicksSection() const { return quickPicks_; }
    VeskAIDisclosureCard* browserCard() const { return browserCard_; }
    VeskAIModelBrowser* browser() const { return browser_; }
    VeskAIDisclosureCard* ownKeyCard() const { return ownKeyCard_; }
    VeskAIOwnKeySection* ownKeySection() const { return ownKey_; }
    VeskAIDisclosureCard* advancedCard() const { return advancedCard_; }
    VeskAIAdvancedSection* advancedSection() const { return advanced_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRefresh();
    void writeConfig(VeskAIConfig config);
    void saveKey();
    void clearKey();

    Host host_;
    QColor accent_;
    std::optional<VeskLanguage> languageOverride_;
    VeskCreditsAccountStore& creditsStore_;
    VeskAIModelCatalogStore& catalogStore_;
    VeskAIUnifiedSettingsUIState uiState_;
    QTimer* refreshTimer_;
    std::vector<VeskUnifiedModelRowItem> rows_;

    VeskAICreditsSection* credits_;
    VeskAIQuickPicksSection* quickPicks_;
    VeskAIModelBrowser* browser_;
    VeskAIDisclosureCard* browserCard_;
    VeskAIOwnKeySection* ownKey_;
    VeskAIDisclosureCard* ownKeyCard_;
    VeskAIAdvancedSection* advanced_;
    VeskAIDisclosureCard* advancedCard_;
};
