#pragma once
// The keys of the progress store, exactly as the game has always written
// them; stored files of earlier versions rely on these texts.

#include <string>

namespace game::keys {

inline constexpr const char* kTotalCash = "TotalCash";
inline constexpr const char* kCashPref = "CashPref";
inline constexpr const char* kSelectMode = "SelectMode";
inline constexpr const char* kSelectLevel = "SelectLevel";
inline constexpr const char* kHighestLevelM1 = "HighestLevelM1";
inline constexpr const char* kHighestLevelM2 = "HighestLevelM2";
inline constexpr const char* kMode2Open = "Mode2_Open";
inline constexpr const char* kSelectItem = "SelectIem";  // sic: the stored name
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kShowGdpr = "ShowGDPR";
inline constexpr const char* kDailyBonusLastTime = "DAILY_BONUS_LAST_TIME_";
inline constexpr const char* kDailyBonusNumber = "DAILY_BONUS_NUMBER_";
inline constexpr const char* kDontShowAgain = "DONT_SHOW_AGAIN_";
inline constexpr const char* kCanShowCustomPopup = "CanshowCustomPopup";
inline constexpr const char* kRemoveAds = "RemoveAds";
inline constexpr const char* kCanRate = "CanRate";
inline constexpr const char* kAlreadyRated = "AlreadyRated";
inline constexpr const char* kCoinCollected = "coincollected";
inline constexpr const char* kGameType = "Game Type";

// Numbered families: the decimal text of N without leading zeros.
inline std::string UnlockGun(int n) { return "UnlockGun" + std::to_string(n); }
inline std::string BuyItem(int n) { return "BuyItem" + std::to_string(n); }
inline std::string GameUrl(int n) { return "Game" + std::to_string(n) + "Url"; }
inline std::string ImageUrl(int n) { return "Image" + std::to_string(n) + "Url"; }

}  // namespace game::keys
