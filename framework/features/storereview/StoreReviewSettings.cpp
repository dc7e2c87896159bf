#include "framework/features/storereview/StoreReviewSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::StoreReviewSystem {

void StoreReviewSettings::Read(engine::AssetReader& reader) {
    reader.Read("minIntervalInHoursBetweenRequests", minIntervalInHoursBetweenRequests);
    reader.Read("appStoreLink", appStoreLink);
}

} // namespace Corvel::Scripts::Systems::StoreReviewSystem
