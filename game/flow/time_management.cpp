#include "game/flow/time_management.h"

#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "game/flow/claim_time.h"

namespace game {

ZS_REGISTER_COMPONENT(TimeManagement)

void MarkDailyBonusRunStart() {
  if (detail::dailyBonusRunStartMarked) return;
  detail::dailyBonusRunStartMarked = true;
  zs::PlayerPrefs::SetInt(TimeManagement::DONT_SHOW_AGAIN, 1);
}

void TimeManagement::Awake() {
  // Every menu load brings its own timer and each survives scene loads: the
  // one before goes, or a long run would keep one more timer per menu visit.
  if (TimeManagement* previous = instance.get(); previous && previous != this) zs::Destroy(previous->gameObject());
  zs::DontDestroyOnLoad(gameObject());
  MarkDailyBonusRunStart();
}

void TimeManagement::OnEnable() {
  instance = this;
  GetTheTimeDifference();
}

void TimeManagement::OnApplicationQuit() { zs::PlayerPrefs::SetInt(DONT_SHOW_AGAIN, 1); }

void TimeManagement::GetTheTimeDifference() {
  std::optional<claim_time::Ticks> claimed = StoredClaimTime();
  bonusTimeDifference = claimed ? claim_time::LocalTicks(claim_time::DeviceNow()) - *claimed : 0;
}

std::optional<std::int64_t> TimeManagement::StoredClaimTime() {
  if (!zs::PlayerPrefs::HasKey(DAILY_BONUS_LAST_TIME)) return std::nullopt;
  std::string stored = zs::PlayerPrefs::GetString(DAILY_BONUS_LAST_TIME);
  std::optional<claim_time::Ticks> claimed = claim_time::Decode(stored);
  // A damaged stamp counts as none, so that the series can start again.
  if (!claimed) zs::Log::Errorf("TimeManagement: the stored claim time \"{}\" is unreadable; taken as none", stored);
  return claimed;
}

}  // namespace game
