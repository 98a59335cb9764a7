#pragma once
// Real credits and catalog stores over scripted sources, for the credits and
// AI settings views: sign in with a given profile, publish a catalog, record
// the pages handed to the browser.

#include <memory>
#include <mutex>
#include <vector>

#include <QCoro/QCoroTask>
#include <QUrl>

#include <gtest/gtest.h>

#include "VeskKit/AI/VeskAIModelCatalogStore.hpp"
#include "VeskKit/Credits/FakeCreditsAccountService.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeScheduler.hpp"

namespace testsupport {

// Answers with the document and local models the test set.
class ScriptedCatalogSource final : public VeskAIModelCatalogSource {
public:
    VeskAIModelCatalogCurrent loadCurrent() override {
        std::lock_guard lock(mutex_);
        return {document_, {}};
    }
    VeskAIModelCatalogSyncResult syncIfNeeded(bool force) override {
        std::lock_guard lock(mutex_);
        ++syncs;
        lastForce = force;
        return {document_, {}, false};
    }
    std::vector<VeskAIDiscoveredLocalModel> discoverLocalModels(const std::string&, const std::string&) override {
        std::lock_guard lock(mutex_);
        ++discoveries;
        return local_;
    }
    void set(VeskAIModelCatalogDocument document, std::vector<VeskAIDiscoveredLocalModel> local = {}) {
        std::lock_guard lock(mutex_);
        document.indexModels();
        document_ = std::move(document);
        local_ = std::move(local);
    }
    int syncs = 0, discoveries = 0;
    bool lastForce = false;

private:
    std::mutex mutex_;
    VeskAIModelCatalogDocument document_;
    std::vector<VeskAIDiscoveredLocalModel> local_;
};

class CreditsViewFixture {
public:
    CreditsViewFixture() {
        service.profile = [this](const std::string&) { return profile; };
    }

    // Saves a token and refreshes: signed in with `profile`.
    void signIn() {
        service.setToken("tok");
        QCoro::waitFor(store.refresh());
    }
    void publishCatalog(VeskAIModelCatalogDocument document, std::vector<VeskAIDiscoveredLocalModel> local = {}) {
        catalogSource.set(std::move(document), std::move(local));
        // A refresh still running (a shown card starts one) would drop this
        // one and may have read the catalog before it changed.
        if (!processEventsUntil([this] { return !catalogStore.isSyncing(); }))
            ADD_FAILURE() << "the catalog store is still syncing";
        QCoro::waitFor(catalogStore.refresh(true, true));
    }

    static VeskCreditAccountProfile sampleProfile() {
        VeskCreditAccountProfile p;
        p.email = "ada@example.com";
        p.availableMicros = 12'500'000;
        p.creditUnitMicros = 1'000'000;
        return p;
    }

    VeskCreditAccountProfile profile = sampleProfile();
    FakeScheduler scheduler;
    FakeCreditsAccountService service{scheduler.clock()};
    std::vector<QUrl> opened;
    bool browserOpens = true;
    VeskUrlOpener opener = [this](const QUrl& url) {
        opened.push_back(url);
        return browserOpens;
    };
    VeskCreditsAccountStore store{service, scheduler, scheduler.clock(), opener};
    ScriptedCatalogSource catalogSource;
    VeskAIModelCatalogStore catalogStore{catalogSource};
};

} // namespace testsupport
