/*
 * Gathers the save store's key strings in one place. Changing a string leaves values already saved
 * under the old key unread.
 */
#pragma once

namespace Corvel::Scripts::Core {

/// Keys of the save store that the framework's services own.
struct CorvelSaveKeys {
    static constexpr const char* Score = "CV_S";
    static constexpr const char* Highscore = "CV_H";
    static constexpr const char* IsMuted = "CV_M";
    static constexpr const char* IsVibrationOn = "CV_V";
    static constexpr const char* CurrencyAmount = "CV_CA";
    static constexpr const char* CurrentRankIndex = "CV_CRI";
    static constexpr const char* CurrentRankPoints = "CV_CRP";
    static constexpr const char* LastStoreReviewDisplayTime = "CV_LSRDT";
    // Differs from "CV_UPLS_" at the sixth character, so keys built from the two prefixes cannot
    // collide.
    static constexpr const char* UpgradePrefix = "CV_UP_";
    static constexpr const char* UpgradeLockedStatePrefix = "CV_UPLS_";
    static constexpr const char* LastTimeOnlineEarnings = "CV_LTOE";
    static constexpr const char* LastTimeOnline = "CV_LTO";
};

} // namespace Corvel::Scripts::Core
