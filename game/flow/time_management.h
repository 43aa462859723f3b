#pragma once
// The daily-bonus timer: an object kept across scene loads that measures,
// each time it becomes active, how long ago the last bonus was claimed.

#include "engine/run/scheduler.h"
#include "game/common/store_keys.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class TimeManagement : public zs::Behaviour {
  ZS_COMPONENT(TimeManagement)

  // ---- Class-wide values ----
  static inline zs::Ref<TimeManagement> instance;  // the timer that became active last
  static inline std::string DAILY_BONUS_LAST_TIME = keys::kDailyBonusLastTime;
  static inline std::string DAILY_BONUS_NUMBER = keys::kDailyBonusNumber;
  static inline std::string DONT_SHOW_AGAIN = keys::kDontShowAgain;

  // ---- Fields ----
  // Local time now minus local time of the last claim, in ticks of 100 ns;
  // zero when nothing (readable) was claimed.
  std::int64_t bonusTimeDifference = 0;

  // ---- Lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void OnApplicationQuit() override;

  // ---- Operations ----
  void GetTheTimeDifference();

  // The local time of the last claim in ticks; nothing when no claim is
  // stored or the stored text cannot be read (logged), which counts as no claim.
  static std::optional<std::int64_t> StoredClaimTime();

  BOOST_DESCRIBE_CLASS(TimeManagement, (),
                       (instance, DAILY_BONUS_LAST_TIME, DAILY_BONUS_NUMBER, DONT_SHOW_AGAIN, bonusTimeDifference,
                        GetTheTimeDifference),
                       (), ())
};

// "DONT_SHOW_AGAIN_" returns to 1 when the program quits; a run that ends
// without its quit callbacks would block the bonus for good, so each run
// also writes it once at its start, before any bonus check. Later calls in
// the same run do nothing.
void MarkDailyBonusRunStart();

namespace detail {
inline bool dailyBonusRunStartMarked = false;  // tests start a new "run" by clearing it
}

}  // namespace game
