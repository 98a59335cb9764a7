// The AI and credits settings views in the gallery: the AI settings card
// signed out and signed in (budget, warnings, an error) with each section
// open, the sign-in block while idle, waiting for the browser and showing a
// device code, the credits pill and the wallet popover. Each scene owns real
// stores over scripted sources.

#include <QCoro/QCoroTask>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "VeskKitUI/AI/VeskAIUnifiedSettingsCard.hpp"
#include "VeskKitUI/Credits/CreditsViewFixture.hpp"
#include "VeskKitUI/Credits/VeskAppBudgetEditorBlock.hpp"
#include "VeskKitUI/Credits/VeskCreditsAuthBlock.hpp"
#include "VeskKitUI/Credits/VeskCreditsHeaderPill.hpp"
#include "VeskKitUI/Credits/VeskCreditsWalletPopover.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using gallery::Scene;
using testsupport::CreditsViewFixture;
using namespace std::chrono_literals;

const QColor kAccent(0xA9, 0x8B, 0xFF);

// Owns the stores of its view; ends a pending sign-in before they go.
class StoreHolder : public QWidget {
public:
    explicit StoreHolder(std::unique_ptr<CreditsViewFixture> fixture) : fixture_(std::move(fixture)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }
    ~StoreHolder() override {
        // The views go first, by hand: QWidget's destructor would delete them only after the
        // fixture_ member is destroyed, while they still work with its stores.
        qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        fixture_->store.cancelPendingSignIn();
        // Ends a browser step that is still waiting by making it throw the cancellation error.
        fixture_->service.finishBrowser([]() -> std::string { throw VeskCreditsError::signInCancelled(); });
        // The sign-in needs the event loop to unwind, so events are run until the store is idle,
        // for at most 2 seconds, before the fixture is freed.
        testsupport::processEventsUntil([&] { return !fixture_->store.isSigningIn(); }, 2s);
    }
    CreditsViewFixture& fixture() { return *fixture_; }
    // Adding the view to the layout makes it a direct child of the holder, which is where the
    // destructor looks for widgets to delete.
    void setView(QWidget* view) { layout()->addWidget(view); }

private:
    std::unique_ptr<CreditsViewFixture> fixture_;
};

// Builds a cloud model entry from the few values that differ between samples. Tool calling,
// currency and the summary are the same for all, and the output price is four times the input
// price: 0.25 in gives 1 out.
VeskAIModelSpec spec(std::string id, std::string provider, std::string name, std::string vendor, double input,
                     bool vision, bool reasoning, std::int64_t order) {
    VeskAIModelSpec s;
    // Copied and not moved, because the next steps read id again.
    s.id = id;
    s.providerId = std::move(provider);
    // Drops the part up to the first slash: "openai/gpt-5-mini" becomes "gpt-5-mini". Without a
    // slash, npos + 1 wraps to 0 and the whole id is kept.
    s.apiModelId = id.substr(id.find('/') + 1);
    s.displayName = std::move(name);
    s.vendor = std::move(vendor);
    s.deployment = "cloud";
    s.sortOrder = order;
    s.capabilities.vision = vision;
    s.capabilities.reasoning = reasoning;
    s.capabilities.toolCalling = true;
    VeskAIModelPricing pricing;
    pricing.currency = "USD";
    pricing.inputPer1M = input;
    pricing.outputPer1M = input * 4;
    s.pricing = pricing;
    s.summary = {"Günlük işler için hızlı ve ekonomik model.", "Fast, economical model for everyday work."};
    return s;
}

// Mixes four priced cloud models with one local model, so that the card has both kinds to list.
VeskAIModelCatalogDocument sampleCatalog() {
    VeskAIModelCatalogDocument doc;
    doc.catalogVersion = "2026.12.1";
    doc.models = {spec("openai/gpt-5-mini", "openai", "GPT-5 mini", "OpenAI", 0.25, true, false, 1),
                  spec("anthropic/claude-sonnet-4-5", "anthropic", "Claude Sonnet 4.5", "Anthropic", 3, true, true, 2),
                  spec("google/gemini-2.5-pro", "google", "Gemini 2.5 Pro", "Google", 1.25, true, true, 3),
                  spec("openai/gpt-5", "openai", "GPT-5", "OpenAI", 5, true, true, 4)};
    // spec() fills in a cloud deployment and a price, so both are undone here. The price is
    // removed, not left at 0, which makes it absent rather than free.
    VeskAIModelSpec llama = spec("meta/llama3.2", "ollama", "Llama 3.2", "Meta", 0, false, false, 5);
    llama.deployment = "local";
    llama.pricing.reset();
    llama.localSpecs = VeskAILocalModelSpecs{};
    llama.localSpecs->minRamGb = 7.5;
    llama.localSpecs->recommendedRamGb = 12;
    doc.models.push_back(llama);
    return doc;
}

// A model found on the machine whose id is not in sampleCatalog(), so it can reach the card only
// through the discovered list.
std::vector<VeskAIDiscoveredLocalModel> sampleLocal() {
    return {{"ollama/qwen3:8b", "ollama", "qwen3:8b", "Qwen 3 8B", 5'200'000'000, std::nullopt}};
}

// Signs in with an account close to its daily limit. The profile is filled first, then the sign-in
// runs, and only after that may the service start to fail, so the error comes on top of an account
// that signed in normally.
void signInWithBudget(CreditsViewFixture& f, bool withError) {
    VeskAppBudgetStatus budget;
    budget.app = "Glimra";
    budget.dailyLimitCredits = 50;
    // 42 of 50 is the 84% quoted in the warning text below; nearLimit and the text are set by
    // hand, so change them together with these numbers.
    budget.spentTodayCredits = 42;
    budget.monthlyLimitCredits = 500;
    budget.spentMonthCredits = 120.5;
    budget.nearLimit = true;
    // Counted in millionths: 1234.4 available and 3 held.
    f.profile.availableMicros = 1'234'400'000;
    f.profile.heldMicros = 3'000'000;
    f.profile.currentAppBudget = budget;
    f.profile.budgetWarnings =
        std::vector<VeskBudgetWarning>{{"daily", "warning", "Glimra", "Glimra has used 84% of its daily cap."}};
    f.signIn();
    if (withError) {
        // From here on every profile request throws, so the refresh below ends in an error.
        f.service.profile = [](const std::string&) -> VeskCreditAccountProfile {
            throw std::runtime_error("The credits gateway did not answer.");
        };
        // waitFor() runs an event loop until the refresh has finished, so the error is already in
        // the store when the caller builds its view.
        QCoro::waitFor(f.store.refresh());
    }
}

enum class CardState { signedOut, signedIn, browser, ownKey, advanced };

// Builds one settings card. The state selects the account, the host configuration and the open
// section; the fixture gets its catalog and account before the view is created. Only signedIn
// signs in, so the other sections are shown for a signed-out user.
Scene card(VeskLanguage language, CardState state) {
    auto holder = std::make_unique<StoreHolder>(std::make_unique<CreditsViewFixture>());
    // Refers to the fixture on the heap, so it stays valid when the holder pointer is moved into
    // the scene.
    CreditsViewFixture& f = holder->fixture();
    f.publishCatalog(sampleCatalog(), sampleLocal());
    if (state == CardState::signedIn) signInWithBudget(f, true);
    VeskAIUnifiedSettingsCard::Host host;
    host.config = VeskAIConfig::make(VeskAIProvider::tavrelCredits);
    host.onConfigChanged = [](const VeskAIConfig&) {};
    host.onSaveAPIKey = [](const std::string&) { return true; };
    // The own-key scene poses as a user whose key is already saved, and supplies the clear and
    // connect callbacks that the other scenes leave unset.
    if (state == CardState::ownKey) {
        host.config = VeskAIConfig::make(VeskAIProvider::openAI);
        host.hasSavedAPIKey = true;
        host.onClearAPIKey = [] {};
        host.onConnectTresmor = [] {};
    }
    if (state == CardState::advanced)
        host.config = {VeskAIProvider::openAI, "http://models.lan:8080/v1/chat/completions", "qwen3:8b"};
    auto* view = new VeskAIUnifiedSettingsCard(std::move(host), kAccent, language, f.store, f.catalogStore, f.opener);
    // The sections are opened by writing the flags directly, without clicks, so refreshNow() has
    // to follow once all of them are set.
    auto& ui = view->uiState();
    ui.showAllModels = state == CardState::browser;
    ui.showOwnKeySection = state == CardState::ownKey;
    ui.showAdvancedSettings = state == CardState::advanced;
    ui.showBudgetEditor = state == CardState::signedIn;
    if (state == CardState::ownKey) ui.apiKeyFeedback = VeskAIUnifiedSettingsUIState::KeyFeedback::saved;
    view->refreshNow();
    holder->setView(view);
    // Both headings are expected in every state, whichever section is open.
    QStringList expected{gallery::text(language, "1. Tavrel Account (Easiest Way)", "1. Tavrel Hesabı (En Kolay Yol)"),
                         gallery::text(language, "2. Quick Model Selection", "2. Hızlı Model Seçimi")};
    // Only the signed-in card, with its budget editor open, asks for a height of its own; the
    // others pass 0.
    return Scene{std::move(holder), expected, QSize(680, state == CardState::signedIn ? 960 : 0)};
}

// The scenes are given as functions because this object is constructed during static
// initialization, when there is no QApplication yet and widgets cannot be created.
const gallery::Registration
    cardViews("VeskAIUnifiedSettingsCard",
              {
                  {"signed-out", [](VeskLanguage l) { return card(l, CardState::signedOut); }},
                  {"signed-in", [](VeskLanguage l) { return card(l, CardState::signedIn); }},
                  {"browser-open", [](VeskLanguage l) { return card(l, CardState::browser); }},
                  {"own-key-open", [](VeskLanguage l) { return card(l, CardState::ownKey); }},
                  {"advanced-open", [](VeskLanguage l) { return card(l, CardState::advanced); }},
              });

enum class AuthState { idle, browser, device, signedIn };

// Builds the sign-in block in one state. An account is signed in before the view exists, whereas
// the browser and device flows start once the view is in its holder, so the view has to follow the
// store's changes.
Scene authBlock(VeskLanguage language, AuthState state) {
    auto holder = std::make_unique<StoreHolder>(std::make_unique<CreditsViewFixture>());
    CreditsViewFixture& f = holder->fixture();
    if (state == AuthState::signedIn) f.signIn();
    auto* view = new VeskCreditsAuthBlock(f.store, kAccent, language, false, f.opener);
    holder->setView(view);
    if (state == AuthState::browser) {
        f.store.startOneClickSignIn();
        // Runs events until the connect address is there. Nothing here completes the sign-in, so
        // the scene stays in its waiting state until the holder's destructor ends it.
        testsupport::processEventsUntil([&] { return !f.store.pendingConnectURL().isEmpty(); });
    } else if (state == AuthState::device) {
        // Has to be scripted before startDeviceSignIn() asks for it. The code is fixed, so the
        // picture is the same on each run.
        f.service.deviceStart = [] {
            return VeskDeviceSignInStart{
                "D-1", "WXYZ-1234", "https://tavrel.com/device", "https://tavrel.com/device?code=WXYZ-1234", 600, 5};
        };
        f.store.startDeviceSignIn();
        testsupport::processEventsUntil([&] { return f.store.pendingDeviceSignIn().has_value(); });
    }
    QStringList expected;
    if (state == AuthState::idle || state == AuthState::browser) {
        // Unfold the other options and the connection-code row.
        view->otherOptionsRow()->click();
        // Comes after the click that unfolds its surroundings, and only in the idle state; the
        // browser scene stops at the other options, and the device scene unfolds nothing.
        if (state == AuthState::idle) view->connectionCodeButton()->click();
    }
    if (state == AuthState::signedIn) view->switchAccountRow()->click();
    // Lets work queued by the clicks run before the button's visibility is read.
    QCoreApplication::processEvents();
    // The states without an account expect the browser button's text unconditionally; the
    // signed-in one expects it only if the button reports itself visible.
    if (state != AuthState::signedIn || view->browserButton()->isVisible())
        expected << gallery::text(language, "Sign In via Browser ↗", "Tarayıcı Üzerinden Giriş Yap ↗");
    return Scene{std::move(holder), expected, QSize(520, 0)};
}

const gallery::Registration
    authViews("VeskCreditsAuthBlock",
              {
                  {"signed-out", [](VeskLanguage l) { return authBlock(l, AuthState::idle); }},
                  {"browser-waiting", [](VeskLanguage l) { return authBlock(l, AuthState::browser); }},
                  {"device-code", [](VeskLanguage l) { return authBlock(l, AuthState::device); }},
                  {"switch-account", [](VeskLanguage l) { return authBlock(l, AuthState::signedIn); }},
              });

// Signs in without the failing refresh, so the signed-in pill shows the budget warning alone and
// no gateway error.
Scene pill(VeskLanguage language, bool signedIn) {
    auto holder = std::make_unique<StoreHolder>(std::make_unique<CreditsViewFixture>());
    CreditsViewFixture& f = holder->fixture();
    if (signedIn) signInWithBudget(f, false);
    auto* view = new VeskCreditsHeaderPill(f.store, kAccent, language, f.opener);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // The stretch takes up the spare width, so the pill keeps its natural size instead of being
    // pulled across the row.
    layout->addStretch();
    // The holder deletes the row, and the row deletes the pill, so the pill still goes before the
    // stores do.
    holder->setView(row);
    return Scene{std::move(holder), {}, QSize(220, 0)};
}

const gallery::Registration pillViews("VeskCreditsHeaderPill",
                                      {
                                          {"signed-out", [](VeskLanguage l) { return pill(l, false); }},
                                          {"signed-in-warning", [](VeskLanguage l) { return pill(l, true); }},
                                      });

// Builds the wallet popover. Unlike the pill, the signed-in case includes the failed refresh, so
// balance, warning and error appear together.
Scene wallet(VeskLanguage language, bool signedIn) {
    auto holder = std::make_unique<StoreHolder>(std::make_unique<CreditsViewFixture>());
    CreditsViewFixture& f = holder->fixture();
    if (signedIn) signInWithBudget(f, true);
    auto* view = new VeskCreditsWalletPopover(f.store, kAccent, language, f.opener);
    // Opens the editor by clicking its header, the way a user would; the signed-out scene leaves
    // it alone.
    if (signedIn) view->editorBlock()->header()->click();
    holder->setView(view);
    QStringList expected{gallery::text(language, "Tavrel Credits", "Tavrel Kredisi")};
    // Room below the content: the popover measured by its own layout comes
    // out short by a few lines inside the frame's layout (to investigate).
    return Scene{std::move(holder), expected, QSize(0, signedIn ? 720 : 0)};
}

const gallery::Registration walletViews("VeskCreditsWalletPopover",
                                        {
                                            {"signed-in", [](VeskLanguage l) { return wallet(l, true); }},
                                            {"signed-out", [](VeskLanguage l) { return wallet(l, false); }},
                                        });

} // namespace
