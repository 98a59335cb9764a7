// The AI settings card over the real credits and catalog stores, offscreen:
// what a store change keeps, what a press on a tile, chip, row or button
// writes, and what a language switch relabels.

#include "VeskKitUI/AI/VeskAIUnifiedSettingsCard.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "VeskKit/AI/VeskAIModelSelection.hpp"
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"
#include "VeskKitUI/AI/VeskAIAdvancedSection.hpp"
#include "VeskKitUI/AI/VeskAICreditsSection.hpp"
#include "VeskKitUI/AI/VeskAIDisclosureCard.hpp"
#include "VeskKitUI/AI/VeskAIModelBrowser.hpp"
#include "VeskKitUI/AI/VeskAIModelListModel.hpp"
#include "VeskKitUI/AI/VeskAIOwnKeySection.hpp"
#include "VeskKitUI/AI/VeskAIQuickPicksSection.hpp"
#include "VeskKitUI/Credits/CreditsViewFixture.hpp"
#include "VeskKitUI/Credits/VeskAppBudgetEditorBlock.hpp"
#include "VeskKitUI/Credits/VeskCreditsAuthBlock.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using testsupport::processEventsUntil;
using Feedback = VeskAIUnifiedSettingsUIState::KeyFeedback;

// Drives the settings card as a user would, with clicks and typed keys, and checks three things:
// the configs it hands to its host, the state it keeps and the labels it shows. The fixture
// records the host's side in `writes` and `savedKeys`, while account and catalog changes arrive
// through the stores the card is built on. Widgets follow those changes through the event loop, so
// a test usually publishes or signs in, calls settle() and then looks. settle() makes several
// passes because handling one batch of events can queue another.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Visibility is asked relative to the window, so it also works for cards that were never shown: a
// child counts as visible unless it or a parent below the window is hidden. Null gives false.
bool shows(const QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

// QAbstractButton::click() does nothing on a disabled button, so the state is asserted first;
// otherwise a dead button would show up later as a puzzling missing write. A failed ASSERT leaves
// only this helper, and the test goes on.
void click(QAbstractButton* button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(shows(button)) << button->text().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    button->click();
}

VeskAIModelSpec model(std::string id, std::string provider, std::string name, std::int64_t order = 0) {
    VeskAIModelSpec s;
    s.id = id;
    s.providerId = std::move(provider);
    // The part after the first slash: "openai/model-3" gives "model-3". Without a slash find()
    // returns npos, npos + 1 wraps to 0 and the whole id is used.
    s.apiModelId = id.substr(id.find('/') + 1);
    s.displayName = std::move(name);
    s.vendor = "Vendor";
    s.deployment = "cloud";
    s.sortOrder = order;
    s.summary = {"özet", "A cloud model for tests."};
    return s;
}

// Ids, names and sort orders count from 0, so three models end at "openai/model-2". A test that
// publishes twice passes another version to tell the documents apart.
VeskAIModelCatalogDocument catalog(int count, std::string version = "2026.1") {
    VeskAIModelCatalogDocument doc;
    doc.catalogVersion = std::move(version);
    for (int i = 0; i < count; ++i)
        doc.models.push_back(model("openai/model-" + std::to_string(i), "openai", "Model " + std::to_string(i), i));
    return doc;
}

// Inherits the stores, their scripted sources and signIn() from the credits fixture and adds a
// host that writes down what the card tells it.
class AISettingsCard : public ::testing::Test, protected testsupport::CreditsViewFixture {
protected:
    // The interface language is global to the process, so it is set before each test and put back
    // afterwards; otherwise the test that switches to Turkish would leak into the next.
    AISettingsCard() { VeskLanguage::setCurrent(VeskLanguage::en); }
    ~AISettingsCard() override { VeskLanguage::setCurrent(VeskLanguage::en); }

    std::unique_ptr<VeskAIUnifiedSettingsCard> makeCard(VeskAIConfig config,
                                                        std::optional<VeskLanguage> language = std::nullopt) {
        // The callbacks capture the fixture, so a card must not outlive it; the tests hold theirs
        // in local variables. The host sets no callback for clearing a key, and the key block test
        // relies on that.
        VeskAIUnifiedSettingsCard::Host host;
        host.config = std::move(config);
        host.onConfigChanged = [this](const VeskAIConfig& written) { writes.push_back(written); };
        // Copied when the card is made, so a test must set hasSavedKey before makeCard().
        // hostStoresKeys is read at each save and may change later.
        host.hasSavedAPIKey = hasSavedKey;
        host.onSaveAPIKey = [this](const std::string& key) {
            savedKeys.push_back(key);
            return hostStoresKeys;
        };
        auto card = std::make_unique<VeskAIUnifiedSettingsCard>(std::move(host), QColor(0xA9, 0x8B, 0xFF), language,
                                                                store, catalogStore, opener);
        card->resize(640, 900);
        return card;
    }

    std::vector<VeskAIConfig> writes;
    std::vector<std::string> savedKeys;
    bool hasSavedKey = false;
    bool hostStoresKeys = true;
};

TEST_F(AISettingsCard, EmptyCatalogOffersOnlyTheAutoTile) {
    publishCatalog({});
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::tavrelCredits, std::nullopt, ""));
    VeskAIQuickPicksSection* picks = card->quickPicksSection();
    EXPECT_EQ(picks->activePill()->text(), "Active: Tavrel Auto");
    EXPECT_TRUE(shows(picks->tile(0)));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(shows(picks->tile(i))) << i << " " << picks->tile(i)->badgeText().toStdString();
    EXPECT_EQ(picks->tile(0)->badgeText(), "Recommended");
    // The provider alone does not select the tile: the model is still empty here, although the
    // pill already names the automatic choice.
    EXPECT_FALSE(picks->tile(0)->isSelectedTile());

    // The tile is matched by model id, ignoring case and outer spaces, even under another
    // provider.
    card->setConfig(VeskAIConfig::make(VeskAIProvider::openAI, std::nullopt, "  TAVREL-AUTO "));
    card->refreshNow();
    EXPECT_TRUE(picks->tile(0)->isSelectedTile());
    EXPECT_EQ(picks->tile(0)->badgeText(), "✓ Selected");
    EXPECT_EQ(picks->activePill()->text(), "Active: Tavrel Auto (Smart Cost Router)");
    // Pressing a tile that is already selected still writes, and the id goes out in its plain form
    // with the credits provider in place of the configured one.
    click(picks->tile(0));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].provider, VeskAIProvider::tavrelCredits);
    EXPECT_EQ(writes[0].model, "tavrel-auto");
}

TEST_F(AISettingsCard, ShowingTheCardRefreshesTheCatalogWithDiscovery) {
    catalogSource.set(catalog(2));
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::tavrelCredits));
    card->show();
    // Waits for the discovery to have been asked for and for the sync to end, because the rows
    // checked below are complete only after both.
    ASSERT_TRUE(processEventsUntil([&] { return catalogSource.discoveries == 1 && !catalogStore.isSyncing(); }));
    EXPECT_FALSE(catalogSource.lastForce);
    settle();
    // Two catalog models plus three managed rows that the card lists itself. The same three are
    // part of the other totals: 6 for three models, 44 for forty-one.
    EXPECT_EQ(card->rows().size(), 5u);
    EXPECT_EQ(card->browserCard()->header()->text(), "Browse & search all models (5 models)");
}

TEST_F(AISettingsCard, StoreChangesKeepSearchFocusAndScroll) {
    publishCatalog(catalog(40));
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::openAI, std::nullopt, "model-3"));
    card->show();
    settle();
    click(card->browserCard()->header());
    VeskAIModelBrowser* browser = card->browser();
    ASSERT_TRUE(shows(browser->searchField()));
    browser->searchField()->setFocus();
    QTest::keyClicks(browser->searchField(), "Model");
    EXPECT_EQ(card->uiState().searchQuery, "Model");
    settle();
    QListView* list = browser->listView();
    EXPECT_EQ(list->height(), VeskAIModelBrowser::kMaxListHeight);
    // setValue() clamps to the range, so a position of 200 can only be kept if the list scrolls
    // further than that.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 200);
    list->verticalScrollBar()->setValue(200);

    VeskAIModelCatalogDocument bigger = catalog(40, "2026.2");
    // A real change to the list, not just a new version: the row count must grow while query,
    // focus and scroll position stay.
    bigger.models.push_back(model("openai/model-extra", "openai", "Model Extra", 99));
    publishCatalog(bigger);
    settle();
    EXPECT_EQ(browser->listModel()->rowCount(), 44) << "the managed rows' summaries say model too";
    EXPECT_EQ(browser->searchField()->text(), "Model");
    EXPECT_TRUE(browser->searchField()->hasFocus());
    EXPECT_EQ(list->verticalScrollBar()->value(), 200);

    // Only the selection moves: the rows stay and so does the scroll position.
    card->setConfig(VeskAIConfig::make(VeskAIProvider::openAI, std::nullopt, "model-4"));
    settle();
    EXPECT_EQ(list->verticalScrollBar()->value(), 200);
    const auto& rows = browser->listModel()->rows();
    // Gives the row of an id, or the row count if the id is missing, which is one past the last
    // valid row.
    const auto at = [&](const char* id) {
        return static_cast<int>(std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == id; }) -
                                rows.begin());
    };
    // The rows carry the full id while the config holds only "model-4", so the selection has to
    // match on the part after the slash.
    EXPECT_TRUE(browser->listModel()->isSelected(at("openai/model-4")));
    EXPECT_FALSE(browser->listModel()->isSelected(at("openai/model-3")));
}

TEST_F(AISettingsCard, BrowserFiltersByChipAndQueryAndChoosesARow) {
    // Three cloud models and one installed local model; with the managed rows that makes the seven
    // in the header.
    publishCatalog(catalog(3), {{"ollama/qwen3:8b", "ollama", "qwen3:8b", "Qwen 3", 5'000'000'000, std::nullopt}});
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::tavrelCredits));
    card->show();
    settle();
    click(card->browserCard()->header());
    VeskAIModelBrowser* browser = card->browser();
    click(browser->chip(VeskAIModelFilterCategory::installed));
    EXPECT_EQ(card->uiState().selectedCategory, VeskAIModelFilterCategory::installed);
    EXPECT_EQ(browser->listModel()->rowCount(), 1);
    // The header counts the whole list, not the single row the chip lets through.
    EXPECT_EQ(card->browserCard()->header()->text(), "Browse & search all models (7 models)");
    // Chip and query apply together, and with no row left the label takes the list's place.
    QTest::keyClicks(browser->searchField(), "nothing-like-this");
    EXPECT_FALSE(shows(browser->listView()));
    EXPECT_TRUE(shows(browser->emptyLabel()));
    EXPECT_EQ(browser->emptyLabel()->text(), "No models match this filter.");
    // Clearing empties the query and leaves the chip alone, so row 0 below is the installed model.
    click(browser->clearButton());
    EXPECT_EQ(card->uiState().searchQuery, "");
    EXPECT_FALSE(shows(browser->clearButton()));
    EXPECT_EQ(card->uiState().selectedCategory, VeskAIModelFilterCategory::installed) << "the chip stays";

    QListView* list = browser->listView();
    const QRect first = list->visualRect(browser->listModel()->index(0));
    // Item views take mouse events on their viewport, and visualRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(writes.size(), 1u);
    // Choosing a row writes provider, endpoint and model together, so a config that pointed at the
    // credits gateway does not keep its old address. The model goes out without the "ollama/"
    // prefix.
    EXPECT_EQ(writes[0], (VeskAIConfig{VeskAIProvider::ollamaLocal, "http://127.0.0.1:11434/api/chat", "qwen3:8b"}));
    EXPECT_TRUE(browser->listModel()->isSelected(0));

    // Closing and reopening the browser must not reset the filter.
    click(card->browserCard()->header());
    click(card->browserCard()->header());
    EXPECT_EQ(card->uiState().selectedCategory, VeskAIModelFilterCategory::installed);
}

TEST_F(AISettingsCard, ProviderTileResetsEndpointModelFeedbackAndFilter) {
    catalogSource.set(catalog(1));
    // Endpoint and model both differ from the provider's defaults, so the reset further down is
    // visible in the written config.
    auto card = makeCard({VeskAIProvider::openAI, "https://proxy.example/v1/chat/completions", "custom"});
    click(card->ownKeyCard()->header());
    VeskAIOwnKeySection* section = card->ownKeySection();
    EXPECT_TRUE(section->tile(VeskAIProvider::openAI)->isSelectedTile());
    // The spaces must be gone from the key the host receives. After a successful save the field is
    // emptied, so the key does not stay in the widget.
    QTest::keyClicks(section->keyField(), "  sk-123  ");
    click(section->saveButton());
    ASSERT_EQ(savedKeys, std::vector<std::string>{"sk-123"});
    EXPECT_EQ(section->keyField()->text(), "");
    EXPECT_EQ(section->feedbackLabel()->text(), "API key saved.");
    // The host name comes from the configured endpoint, not from the provider, so a proxy is named
    // as the place the key goes to.
    EXPECT_EQ(section->destinationLabel()->text(), "The key is sent only to proxy.example.");

    // A tile writes the provider's default config even when that provider is already chosen,
    // dropping the proxy and the "custom" model. The feedback goes too, as it belonged to the
    // earlier setup.
    click(section->tile(VeskAIProvider::openAI));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes.back(), VeskAIConfig::make(VeskAIProvider::openAI)) << "the configured tile also resets";
    EXPECT_FALSE(shows(section->feedbackLabel()));
    EXPECT_EQ(card->uiState().selectedCategory, VeskAIModelFilterCategory::cloud);

    click(section->tile(VeskAIProvider::ollamaLocal));
    // The filter follows the provider: cloud for OpenAI, and local rather than installed for
    // Ollama while no installed model is known.
    EXPECT_EQ(card->uiState().selectedCategory, VeskAIModelFilterCategory::local) << "nothing discovered";
    EXPECT_FALSE(shows(section->keyBlock()));
    click(section->tile(VeskAIProvider::tavrelCredits));
    EXPECT_EQ(writes.back().endpointURL,
              VeskCreditsAccountManager::resolvedGatewayURL(std::nullopt) + "/v1/ai/chat/completions");
    EXPECT_TRUE(shows(section->connectionLine()));
    EXPECT_EQ(section->connectionLabel()->text(), "Sign in to Tavrel above — no separate API key needed.");
    // Signing in changes the account store and not the config, yet the line must follow.
    signIn();
    settle();
    EXPECT_EQ(section->connectionLabel()->text(), "Connected automatically with your Tavrel account.");
}

TEST_F(AISettingsCard, KeyBlockReportsAKeyTheHostDidNotStore) {
    // Both flags are set before the card is made, because the saved-key flag is copied at that
    // point.
    hostStoresKeys = false;
    hasSavedKey = true;
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::openAI));
    click(card->ownKeyCard()->header());
    VeskAIOwnKeySection* section = card->ownKeySection();
    EXPECT_TRUE(shows(section->savedBadge()));
    EXPECT_FALSE(shows(section->clearButton())) << "no clear callback from the host";
    EXPECT_FALSE(shows(section->tresmorButton()));
    EXPECT_EQ(section->keyField()->placeholderText(), "Saved in the keyring — enter a new key to replace…");
    // Blank input does not count as a key, so the save button stays off even though a stored key
    // exists.
    QTest::keyClicks(section->keyField(), " \t ");
    EXPECT_FALSE(section->saveButton()->isEnabled());
    QTest::keyClicks(section->keyField(), "sk-9");
    click(section->saveButton());
    // The host's callback returned false, which must show as a failure and not as a saved key.
    EXPECT_EQ(card->uiState().apiKeyFeedback, Feedback::saveFailed);
    EXPECT_EQ(section->feedbackLabel()->text(), "The API key could not be saved.");
}

TEST_F(AISettingsCard, ManualEndpointWarnsAboutPlainHTTPAndWritesAsTyped) {
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::openAI));
    click(card->advancedCard()->header());
    VeskAIAdvancedSection* advanced = card->advancedSection();
    EXPECT_FALSE(shows(advanced->warningLabel()));
    advanced->endpointField()->clear();
    // The trailing space is deliberate: the endpoint is written as typed, while the warning still
    // finds the host name in it. Only the last write is checked, since the text arrives key by
    // key.
    QTest::keyClicks(advanced->endpointField(), "http://models.lan:8080/v1 ");
    EXPECT_EQ(writes.back().endpointURL, "http://models.lan:8080/v1 ");
    EXPECT_TRUE(shows(advanced->warningLabel()));
    EXPECT_TRUE(advanced->warningLabel()->text().contains("models.lan"));
    advanced->endpointField()->clear();
    // Plain HTTP to the loopback address stays on this machine, so the warning goes away.
    QTest::keyClicks(advanced->endpointField(), "http://127.0.0.1:1234/v1");
    EXPECT_FALSE(shows(advanced->warningLabel()));
    advanced->modelField()->selectAll();
    // An emptied model is written as empty and not replaced by a default; the default appears only
    // as the field's placeholder.
    QTest::keyClick(advanced->modelField(), Qt::Key_Delete);
    EXPECT_EQ(writes.back().model, "") << "an emptied field leaves an empty model";
    EXPECT_EQ(advanced->modelField()->placeholderText(), "gpt-4o-mini");
}

TEST_F(AISettingsCard, CreditsSectionFollowsTheAccount) {
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::tavrelCredits));
    VeskAICreditsSection* credits = card->creditsSection();
    EXPECT_TRUE(shows(credits->introLabel()));
    EXPECT_TRUE(shows(credits->authBlock()));
    EXPECT_FALSE(shows(credits->refreshButton()));

    VeskAppBudgetStatus budget;
    budget.app = "Glimra";
    budget.dailyLimitCredits = 10;
    budget.spentTodayCredits = 9;
    // Set before signIn(), so the profile loaded at sign-in already carries the budget.
    profile.currentAppBudget = budget;
    signIn();
    settle();
    EXPECT_FALSE(shows(credits->introLabel()));
    EXPECT_EQ(credits->balanceLabel()->text(), "12.5 cr");
    EXPECT_EQ(credits->dollarLabel()->text(), "≈ $12.50");
    EXPECT_TRUE(shows(credits->summaryArea()));
    EXPECT_FALSE(shows(credits->budgetEditor()));
    // The editor starts closed even though a budget exists; the row opens it.
    click(credits->budgetEditorRow());
    EXPECT_TRUE(shows(credits->budgetEditor()));
    EXPECT_FALSE(shows(credits->errorBox()));

    profile.currentAppBudget.reset();
    // From here a profile request throws, so the refresh fails and the error box appears, while
    // the rest of the section must keep its state.
    service.profile = [](const std::string&) -> VeskCreditAccountProfile { throw std::runtime_error("Gateway down"); };
    // waitFor() runs the event loop until the refresh has finished, so the failure has reached the
    // store before settle() lets the widgets follow.
    QCoro::waitFor(store.refresh());
    settle();
    EXPECT_TRUE(shows(credits->errorBox()));
    EXPECT_TRUE(shows(credits->budgetEditor())) << "the open editor stays open";
}

TEST_F(AISettingsCard, LanguageSwitchRelabelsWithoutLosingState) {
    publishCatalog(catalog(3));
    auto card = makeCard(VeskAIConfig::make(VeskAIProvider::openAI));
    card->show();
    settle();
    click(card->browserCard()->header());
    // Matches on the display name regardless of case: the ids have a hyphen where the query has a
    // space, so just "Model 1" remains of the six rows.
    QTest::keyClicks(card->browser()->searchField(), "model 1");
    VeskLanguage::setCurrent(VeskLanguage::tr);
    settle();
    // The count is the same six as in English; only the wording changes.
    EXPECT_EQ(card->browserCard()->header()->text(), "Tüm modelleri gör ve ara (6 model)");
    EXPECT_EQ(card->quickPicksSection()->activePill()->text().left(6), "Aktif:");
    EXPECT_EQ(card->browser()->chip(VeskAIModelFilterCategory::all)->text(), "Tümü");
    EXPECT_EQ(card->browser()->searchField()->text(), "model 1");
    EXPECT_TRUE(card->uiState().showAllModels);
    // The query is still applied after the relabelling, not merely still shown in the field.
    EXPECT_EQ(card->browser()->listModel()->rowCount(), 1);

    // Made while the interface language is Turkish, so an English header can only come from the
    // override.
    auto fixed = makeCard(VeskAIConfig::make(VeskAIProvider::openAI), VeskLanguage::en);
    EXPECT_EQ(fixed->browserCard()->header()->text(), "Browse & search all models (6 models)")
        << "a language override wins over the interface language";
}

} // namespace
