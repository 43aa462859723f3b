/*
 * Fills a loading image frame by frame in a coroutine started once by Start, then hides the panel
 * unless its name is exempt.
 */
#include "game/flow/loadingscreen.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace game {

ZS_REGISTER_COMPONENT(loadingscreen)

void loadingscreen::Start() { StartCoroutine(Countdown(), "Countdown"); }

zs::Routine loadingscreen::Countdown() {
  float t = 0;
  while (t <= 1) {
    // The fill is set before t grows, so the image never gets a value above 1; the loop ends on
    // the first t past 1, which is the value logged. A frame of 0.05 s adds 0.01.
    if (zs::Image* image = countdownImage.get()) image->set_fillAmount(t);
    t += zs::Time::deltaTime() / kDuration;
    co_await zs::NextFrame{};
  }
  zs::Log::Infof("{}", t);
  if (gameObject().name != kMainPanelName) gameObject().SetActive(false);
}

}  // namespace game
