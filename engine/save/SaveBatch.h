#pragma once
#include "engine/save/SaveStore.h"

namespace engine {

/// While alive, the default store's changes wait and then reach the file in one atomic write: a
/// won level and its reward, a paid reward and its balance, are on disk together or not at all.
class SaveBatch {
public:
    SaveBatch() : store_(SaveStore::Default()) { store_.BeginBatch(); }
    ~SaveBatch() { store_.EndBatch(); }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    SaveStore& store_;
};

} // namespace engine
