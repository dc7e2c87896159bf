#pragma once
#include "engine/save/SaveStore.h"

namespace engine {

/// While alive, the default store's changes wait and then reach the file in one atomic write: a
/// won level and its reward, a paid reward and its balance, are on disk together or not at all.
/// A deferred batch's write is synced later (see SaveStore::Durability).
class SaveBatch {
public:
    explicit SaveBatch(SaveStore::Durability durability = SaveStore::Durability::Now) : store_(SaveStore::Default()) {
        store_.BeginBatch(durability);
    }
    ~SaveBatch() { store_.EndBatch(); }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    SaveStore& store_;
};

} // namespace engine
