#pragma once
#include <memory>
#include <string>

#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/features/storereview/StoreReviewSettings.h"

namespace Corvel::Scripts::Systems::StoreReviewSystem {

/// Sends the player to the game's store page to leave a review.
class StoreReviewManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"StoreReviewManager", &Initialize, {}}; }

    static void LoadResources();
    /// Opens the store link, but only an https address: anything else is reported and ignored,
    /// so a bad setting can never launch another scheme (file, intent, javascript, ...).
    static void RequestStoreReviewFromLink();
    /// The in-app review popup: not available on this platform.
    static void RequestStoreReviewFromPopup() {}

    /// An absolute https address with a host and no spaces or control characters.
    static bool IsHttpsAddress(const std::string& link);
    static const StoreReviewSettings& Settings() { return *storeReviewSettings; }

private:
    static void Initialize();
    static void Reset();
    static inline std::shared_ptr<const StoreReviewSettings> storeReviewSettings =
        std::make_shared<StoreReviewSettings>();
};

} // namespace Corvel::Scripts::Systems::StoreReviewSystem
