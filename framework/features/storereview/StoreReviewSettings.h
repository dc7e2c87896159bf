/*
 * Holds the store link and the minimum interval between review requests; Read fills both from the
 * asset, and until then they are an empty string and zero.
 */
#pragma once
#include <string>

#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::StoreReviewSystem {

/// "Store Review System/Settings": the game's store page.
class StoreReviewSettings : public engine::SettingsAsset {
public:
    float MinIntervalInHoursBetweenRequests() const { return minIntervalInHoursBetweenRequests; }
    const std::string& AppStoreLink() const { return appStoreLink; }
    void Read(engine::AssetReader& reader) override;

    float minIntervalInHoursBetweenRequests = 0;
    std::string appStoreLink;
};

} // namespace Corvel::Scripts::Systems::StoreReviewSystem
