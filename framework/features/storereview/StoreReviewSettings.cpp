/*
 * Reads the store review settings from their asset, limiting the interval to 0 to 87600 hours,
 * which is 10 x 365 x 24.
 */
#include "framework/features/storereview/StoreReviewSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::StoreReviewSystem {

void StoreReviewSettings::Read(engine::AssetReader& reader) {
    // Up to ten years.
    reader.Read("minIntervalInHoursBetweenRequests", minIntervalInHoursBetweenRequests, {0, 87600});
    reader.Read("appStoreLink", appStoreLink);
}

} // namespace Corvel::Scripts::Systems::StoreReviewSystem
