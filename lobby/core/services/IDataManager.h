#pragma once

#include "lobby/core/models/LocalData.h"

#include "engine/core/Event.h"

namespace Tarvolim::Ondrith {

// The two encrypted local files.
class IDataManager {
public:
    virtual ~IDataManager() = default;
    // Raised after both files have been read.
    virtual Engine::Event<>& OnCachedDataLoaded() = 0;
    virtual UserLocalData& CachedUserLocalData() = 0;
    virtual void SetCachedUserLocalData(UserLocalData data) = 0;
    virtual AdditionalLocalData& AdditionalUserLocalData() = 0;
    virtual void SetAdditionalUserLocalData(AdditionalLocalData data) = 0;
    // Reads both files (a missing one keeps its record) and raises OnCachedDataLoaded.
    virtual void StartLoadCache() = 0;
    // Writes both records to their files.
    virtual void SaveAllCache() = 0;
};

} // namespace Tarvolim::Ondrith
