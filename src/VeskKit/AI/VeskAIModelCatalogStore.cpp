/*
 * Moves catalog data from the registry to the settings views. refresh() runs each registry call on
 * the pool, resumes here between steps, and publishes the loaded copy before the sync so that
 * views have it while the sync runs. isSyncing_ is the gate that keeps two refreshes from
 * overlapping.
 */
#include "VeskKit/AI/VeskAIModelCatalogStore.hpp"

#include "Platform/Async/ReceiverGuard.hpp"
#include "Platform/Async/RunOnPool.hpp"

VeskAIModelCatalogStore::VeskAIModelCatalogStore(VeskAIModelCatalogSource& registry, QObject* parent)
    : QObject(parent), registry_(registry), document_(VeskAIModelRegistry::loadBundledFallback()) {
    meta_.sourceUrl = VeskAIModelRegistry::defaultCatalogURL;
    meta_.origin = VeskAICatalogOrigin::bundled;
}

VeskAIModelCatalogStore& VeskAIModelCatalogStore::shared() {
    // Kept for the life of the process, past the application object.
    static auto* store = new VeskAIModelCatalogStore(VeskAIModelRegistry::shared());
    return *store;
}

QCoro::Task<> VeskAIModelCatalogStore::refresh(bool force, bool discoverLocal) {
    if (isSyncing_) co_return;
    // Set before the first co_await, so a call arriving while this one is suspended returns at
    // once.
    setSyncing(true);
    VeskAIModelCatalogSource& registry = registry_;
    try {
        // Captures the registry rather than this: the job may still be running when the store is
        // destroyed, and the registry outlives it.
        auto load = [&registry] { return registry.loadCurrent(); };
        VeskAIModelCatalogCurrent current = co_await platform::runOnPool(this, load);
        publish(std::move(current.document), std::move(current.meta));

        auto sync = [&registry, force] { return registry.syncIfNeeded(force); };
        VeskAIModelCatalogSyncResult synced = co_await platform::runOnPool(this, sync);
        publish(std::move(synced.document), std::move(synced.meta));

        if (discoverLocal) {
            auto discover = [&registry] {
                return registry.discoverLocalModels(std::string(VeskAIModelRegistry::defaultOllamaBaseURL),
                                                    std::string(VeskAIModelRegistry::defaultLMStudioBaseURL));
            };
            discoveredLocalModels_ = co_await platform::runOnPool(this, discover);
            emit discoveredLocalModelsChanged();
        }
    } catch (const platform::ReceiverGone&) {
        // The store is gone, so no member may be touched, not even to clear isSyncing_.
        co_return;
    } catch (const std::exception&) {
        // The registry reports nothing; whatever escapes leaves the last state.
    }
    setSyncing(false);
}

// Listeners of documentChanged() still see the previous meta; it is replaced only afterwards.
void VeskAIModelCatalogStore::publish(VeskAIModelCatalogDocument document, VeskAIModelSyncMeta meta) {
    document_ = std::move(document);
    emit documentChanged();
    meta_ = std::move(meta);
    emit metaChanged();
}

void VeskAIModelCatalogStore::setSyncing(bool syncing) {
    isSyncing_ = syncing;
    emit isSyncingChanged();
}
