/*
 * Resets the class-wide values of the menu code, which would otherwise carry over from one
 * simulated run of the program to the next.
 */
#include "tests/game/flow/flow_fixture.h"

#include "game/ads/ads_script.h"
#include "game/flow/item_selection.h"
#include "game/flow/main_ui.h"
#include "game/flow/time_management.h"

namespace game::test {

// A new static that should end with the program needs a line here.
void FlowTest::ForgetClassWideValues() {
  main_UI::isFromNext = false;
  item_selection::item_counter = 0;
  TimeManagement::instance.reset();
  AdsScript::instance.reset();
  detail::dailyBonusRunStartMarked = false;
}

}  // namespace game::test
