#pragma once
// The daily bonus: the first bonus of the series when none was ever
// claimed, the next one when the last claim is one whole day old, and a
// restart of the series otherwise. A claimed cash bonus goes to "CashPref".
// The check runs 1 s after the object becomes active and reads the timer
// (TimeManagement) that measured the time since the last claim.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

#include <boost/describe.hpp>

#include <vector>

namespace game {

enum class BonusType { Cash = 0, Gold = 1 };
BOOST_DESCRIBE_ENUM(BonusType, Cash, Gold)

// One day of the series.
struct Bonus {
  BonusType bonusType = BonusType::Cash;
  int bonusAmount = 0;
  zs::Ref<zs::Text> bonusAmountText;  // its label; not written by code
  zs::Ref<zs::Button> bonusButton;    // the claim button; it and its images are tinted
};
BOOST_DESCRIBE_STRUCT(Bonus, (), (bonusType, bonusAmount, bonusAmountText, bonusButton))

class DailyBonus : public zs::Behaviour {
  ZS_COMPONENT(DailyBonus)

  // ---- Fields ----
  zs::Ref<zs::GameObject> dailyBonusUIObject;  // the bonus panel
  std::vector<Bonus> dailyBonuses;            // the series, in order of the days
  int currentBonus = 0;                       // index of the bonus on offer

  static constexpr float kCheckDelay = 1;  // seconds after becoming active
  static constexpr zs::Color kOfferedColor{1, 1, 1, 1};
  static constexpr zs::Color kDimmedColor{0, 0, 0, 0.67f};

  // ---- Lifecycle ----
  void OnEnable() override;

  // ---- Operations ----
  void GiveBonus(int bonusID);
  void SetupBonus(int bonusNumber);
  void ResetDailyBonus();
  void ArrangeCurrentBonus();
  void SetColor(bool isColor, int index, zs::Color newColor);

  BOOST_DESCRIBE_CLASS(DailyBonus, (),
                       (dailyBonusUIObject, dailyBonuses, currentBonus, GiveBonus, SetupBonus, ResetDailyBonus,
                        ArrangeCurrentBonus, SetColor),
                       (), ())

 private:
  zs::Routine CheckBonus();
  bool InSeries(int index) const { return index >= 0 && index < static_cast<int>(dailyBonuses.size()); }
};

}  // namespace game
