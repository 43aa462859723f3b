/*
 * Decides a second after activation whether the player is offered a bonus, and records the claim.
 * CheckBonus reads the stored state and the timer's span and ends in SetupBonus, in
 * ResetDailyBonus or in nothing; SetupBonus shows the panel and lets ArrangeCurrentBonus enable
 * and tint the buttons. GiveBonus credits a cash bonus, then writes the claim time and the next
 * number, which a later check starts from. The state between runs lives in PlayerPrefs, so the
 * methods share little beyond currentBonus.
 */
#include "game/flow/daily_bonus.h"

#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "game/common/cash.h"
#include "game/common/store_keys.h"
#include "game/flow/claim_time.h"
#include "game/flow/menu.h"
#include "game/flow/time_management.h"

namespace game {

ZS_REGISTER_COMPONENT(DailyBonus)

void DailyBonus::OnEnable() {
  MarkDailyBonusRunStart();
  StartCoroutine(CheckBonus(), "CheckBonus");
}

zs::Routine DailyBonus::CheckBonus() {
  co_await zs::WaitForSeconds(kCheckDelay);
  // A missing flag reads as 1 and lets the check go on; GiveBonus writes 0, which ends it here.
  if (zs::PlayerPrefs::GetInt(TimeManagement::DONT_SHOW_AGAIN, 1) != 1) co_return;
  if (!TimeManagement::StoredClaimTime()) {
    SetupBonus(0);
    co_return;
  }
  // Without a timer the span is zero: nothing is offered.
  TimeManagement* timer = TimeManagement::instance.get();
  claim_time::Ticks span = timer ? timer->bonusTimeDifference : 0;
  // One whole day means 24 hours up to just under 48: a span of 30 hours gives 1, one of 50 hours
  // gives 2.
  if (claim_time::WholeDays(span) == 1)
    SetupBonus(zs::PlayerPrefs::GetInt(TimeManagement::DAILY_BONUS_NUMBER, 0));
  else if (claim_time::MinutesPart(span) > 1)
    ResetDailyBonus();
}

void DailyBonus::SetupBonus(int bonusNumber) {
  if (dailyBonuses.empty()) return;  // a panel without entries would offer nothing
  if (!InSeries(bonusNumber)) {
    // A number past the series (an older store) would offer no usable button: start over.
    zs::Log::Warningf("DailyBonus: bonus {} is outside the series of {}; starting it again", bonusNumber,
                      dailyBonuses.size());
    bonusNumber = 0;
    zs::PlayerPrefs::SetInt(TimeManagement::DAILY_BONUS_NUMBER, 0);
  }
  // Must be set before ArrangeCurrentBonus, which compares each index with it.
  currentBonus = bonusNumber;
  menu::SetShown(dailyBonusUIObject, true);
  ArrangeCurrentBonus();
}

void DailyBonus::ArrangeCurrentBonus() {
  for (int i = 0; i < static_cast<int>(dailyBonuses.size()); ++i) {
    bool offered = i == currentBonus;
    menu::SetInteractable(dailyBonuses[static_cast<std::size_t>(i)].bonusButton, offered);
    SetColor(offered, i, offered ? kOfferedColor : kDimmedColor);
  }
}

void DailyBonus::SetColor(bool /*isColor*/, int index, zs::Color newColor) {
  if (!InSeries(index)) return;
  zs::Button* button = dailyBonuses[static_cast<std::size_t>(index)].bonusButton.get();
  if (!button) return;
  if (auto* own = button->GetComponent<zs::Image>()) own->color = newColor;
  std::vector<zs::Image*> images;
  button->gameObject().GetComponentsInChildren<zs::Image>(images);  // the button's own image again included
  for (zs::Image* image : images) image->color = newColor;
}

void DailyBonus::ResetDailyBonus() {
  zs::PlayerPrefs::SetInt(TimeManagement::DAILY_BONUS_NUMBER, 0);
  zs::PlayerPrefs::DeleteKey(TimeManagement::DAILY_BONUS_LAST_TIME);
  // The new check waits its second again and then reads the store as cleared here.
  StartCoroutine(CheckBonus(), "CheckBonus");
}

void DailyBonus::GiveBonus(int bonusID) {
  if (!InSeries(bonusID)) return;
  const Bonus& bonus = dailyBonuses[static_cast<std::size_t>(bonusID)];
  if (bonus.bonusType == BonusType::Cash) AddCash(keys::kCashPref, bonus.bonusAmount);
  menu::SetInteractable(bonus.bonusButton, false);
  zs::PlayerPrefs::SetInt(TimeManagement::DONT_SHOW_AGAIN, 0);
  zs::PlayerPrefs::SetString(TimeManagement::DAILY_BONUS_LAST_TIME, claim_time::Encode(claim_time::DeviceNow()));
  // With seven entries, claiming index 5 raises the stored number by one; index 6 fails the test,
  // as 7 is not below 7, and the series wraps.
  if (bonusID + 1 < static_cast<int>(dailyBonuses.size())) {
    zs::PlayerPrefs::SetInt(TimeManagement::DAILY_BONUS_NUMBER,
                            zs::PlayerPrefs::GetInt(TimeManagement::DAILY_BONUS_NUMBER, 0) + 1);
  } else {
    // The series is done: it starts over at bonus 0, as a reset would.
    zs::PlayerPrefs::DeleteKey(TimeManagement::DAILY_BONUS_LAST_TIME);
    zs::PlayerPrefs::SetInt(TimeManagement::DAILY_BONUS_NUMBER, 0);
  }
  menu::SetShown(dailyBonusUIObject, false);
}

}  // namespace game
