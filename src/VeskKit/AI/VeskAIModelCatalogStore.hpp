#pragma once
// The settings views' side of the model catalog: the current document, its
// sync metadata, the models found on local servers and whether a refresh is
// running. All loading, syncing and discovery is the registry's, run on Qt's
// pool; this object only publishes, in a fixed order, and drops a refresh
// asked for while one runs. GUI thread only.

#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>

#include "VeskKit/AI/VeskAIModelRegistry.hpp"

class VeskAIModelCatalogStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)

public:
    // `registry` must outlive the store.
    explicit VeskAIModelCatalogStore(VeskAIModelCatalogSource& registry, QObject* parent = nullptr);

    // Over VeskAIModelRegistry::shared(); created on first use.
    static VeskAIModelCatalogStore& shared();

    const VeskAIModelCatalogDocument& document() const { return document_; }
    const VeskAIModelSyncMeta& meta() const { return meta_; }
    const std::vector<VeskAIDiscoveredLocalModel>& discoveredLocalModels() const { return discoveredLocalModels_; }
    bool isSyncing() const { return isSyncing_; }

    // Load, sync, then (when asked) local discovery; never throws.
    QCoro::Task<> refresh(bool force, bool discoverLocal);

signals:
    // Each is emitted on every assignment, also of an equal value.
    void documentChanged();
    void metaChanged();
    void discoveredLocalModelsChanged();
    void isSyncingChanged();

private:
    void publish(VeskAIModelCatalogDocument document, VeskAIModelSyncMeta meta);
    void setSyncing(bool syncing);

    VeskAIModelCatalogSource& registry_;
    VeskAIModelCatalogDocument document_;
    VeskAIModelSyncMeta meta_;
    std::vector<VeskAIDiscoveredLocalModel> discoveredLocalModels_;
    bool isSyncing_ = false;
};
