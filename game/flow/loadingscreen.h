#pragma once
// A radial countdown on a loading panel: the fill runs from 0 to just below
// 1 over 5 s of game time, then the panel hides itself, except the one named
// "MainLoading", which the main menu hides when its own wait ends. Runs once,
// from the panel's first activation; showing it again does not restart it.

#include "engine/run/scheduler.h"
#include "engine/ui/graphic.h"

#include <string_view>

namespace game {

class loadingscreen : public zs::Behaviour {
  ZS_COMPONENT(loadingscreen)

  // ---- Fields ----
  zs::Ref<zs::Image> countdownImage;  // drawn as a radial fill

  static constexpr float kDuration = 5;  // seconds
  static constexpr std::string_view kMainPanelName = "MainLoading";

  // ---- Lifecycle ----
  void Start() override;

  BOOST_DESCRIBE_CLASS(loadingscreen, (), (countdownImage), (), ())

 private:
  zs::Routine Countdown();
};

}  // namespace game
