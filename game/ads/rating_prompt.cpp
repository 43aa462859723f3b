/*
 * Shows a pop-up if a stored switch allows it, and handles its button, which opens the store page,
 * marks the game as rated, adds the reward and hides the button's own object.
 */
#include "game/ads/rating_prompt.h"

#include "engine/core/log.h"
#include "engine/platform/open_url.h"
#include "engine/platform/player_prefs.h"
#include "game/common/cash.h"
#include "game/common/game_settings.h"
#include "game/common/store_keys.h"

namespace game {

ZS_REGISTER_COMPONENT(CheckRating)
ZS_REGISTER_COMPONENT(IncentiveRate)

void CheckRating::Start() {
  // Read once per Start: a switch that GetSplashLink stores later counts from the next Start.
  std::string value = zs::PlayerPrefs::GetString(keys::kCanShowCustomPopup);
  zs::Log::Info("Value : " + value);
  if (value == "YES")
    if (zs::GameObject* popup = incentiveRating.get()) popup->SetActive(true);
}

void IncentiveRate::Clicked() {
  zs::OpenUrl(SettingText("store.ratingUrl"));
  zs::PlayerPrefs::SetInt(keys::kAlreadyRated, 1);
  zs::PlayerPrefs::Save();
  AddCash(keys::kCoinCollected, CheckRating::kRatingReward);
  zs::PlayerPrefs::Save();
  gameObject().SetActive(false);
}

}  // namespace game
