/*
 * Holds the resource paths as compile-time constants, so code that loads an asset shares one
 * spelling of its location. Paths are relative, use forward slashes and carry no file extension. A
 * path must change together with the asset it names, since the compiler cannot check that the two
 * match.
 */
#pragma once

namespace Corvel::Scripts::Core {

/// Resource paths from which the framework's services load their settings assets and templates.
struct CorvelResourcesPaths {
    static constexpr const char* CorvelSettings = "Corvel Settings";
    static constexpr const char* PoolingSettings = "Pooling System/Settings";
    static constexpr const char* UpgradeSystemSettings = "Upgrades System/Settings";
    static constexpr const char* StoreReviewSettings = "Store Review System/Settings";
    static constexpr const char* GameCurrencySettings = "Game Currency System/Settings";
    static constexpr const char* OfflineSettings = "Offline System/Settings";
    static constexpr const char* AdvertisingSettings = "Advertising System/Settings";
    static constexpr const char* GameFadeSettings = "Game Fade System/Settings";
    static constexpr const char* GameFadeUI = "Game Fade System/Game Fade UI";
    static constexpr const char* AnalyticsSettings = "Analytics System/Settings";
    // Also the leading part of the QualityProfiles path below, so renaming this folder means
    // changing both constants.
    static constexpr const char* GraphicsSettings = "Graphics System";
    static constexpr const char* Ranks = "Ranking System";
    static constexpr const char* ScreenshotsSettings = "Creative System/Screenshots Settings";
    static constexpr const char* UITemplate = "UI/UI Template";
    static constexpr const char* UpgradeButton = "UI/Upgrade Button";
    static constexpr const char* QualityProfiles = "Graphics System/Quality Profiles";
};

} // namespace Corvel::Scripts::Core
