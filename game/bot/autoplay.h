#pragma once
// The automated player (`--autoplay`, the console's `autoplay on|off`). Once a
// frame, after everything else has run, it looks at the level and decides the
// inputs of the next frame, which it drives through the same named inputs a
// device or the console drives (moving, looking, firing, reloading, switching
// guns, jumping) and through the clicks a finger makes (the instructions' OK,
// the level-end buttons). It reads what it likes and writes nothing else.

#include <vector>

#include "engine/core/current_service.h"
#include "engine/core/random.h"
#include "engine/run/engine.h"
#include "game/bot/aiming.h"
#include "game/bot/mission_plan.h"
#include "game/bot/navigation.h"
#include "game/bot/perception.h"

namespace zs {
class Console;
}

namespace game::bot {

class Autoplay final : public zs::EngineSystem {
 public:
  explicit Autoplay(zs::Engine& engine);
  ~Autoplay() override;
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Null when the program has no bot.
  static Autoplay* Current();

  bool on() const { return on_; }
  // Off lets go of every input the bot holds.
  void SetOn(bool on);

  void OnFrameEnd(float unscaledSeconds) override;

 private:
  struct Intent {
    zs::Vector2 move{0, 0};  // stick, x right and y forward of the view
    zs::Vector2 look{0, 0};  // mouse deltas
    bool fire = false;
    bool reload = false;
    int selectSlot = 0;      // 1-9: the weapon key to press
    bool jump = false;
  };

  void PressButtons(double now);
  void Play(double now, float dt);
  // Chooses what to shoot: a zombie in sight, else a drum once no zombie is left in sight.
  bool ChooseTarget(zs::Vector3& aimAt, float& radius);
  void Guns(Intent& intent, bool targetInSight, double now);
  void Walk(Intent& intent, const Orders& orders, ViewAngles view, double now);
  void Drive(const Intent& intent);
  void LetGo();

  zs::Engine& engine_;
  bool on_ = false;
  bool holdingFire_ = false;
  bool holdingMove_ = false;

  Landmarks landmarks_;
  RigFinder rigFinder_;
  Rig rig_;
  std::vector<Foe> foes_;
  MissionScripts scripts_;
  MissionPlan plan_;
  Route route_;

  // Clicks wait as a reader would: since when the button has been up.
  const void* buttonSeen_ = nullptr;
  double buttonSince_ = 0;
  // The fight.
  const void* target_ = nullptr;
  double targetSince_ = 0;
  double lastTapAt_ = -16;
  double sidestepUntil_ = -1;
  float sidestepSide_ = 1;
  // Its own dice: a draw from the game's generator would shift what the game
  // draws after it, and a replay, which plays without the bot, would diverge.
  zs::Random::Stream dice_{1};
  int fireFrame_ = 0;
  zs::CurrentService<Autoplay> current_{this};  // last: current once the rest exists
};

// The console's `autoplay on|off` (and `autoplay` alone: whether it is on).
void AddAutoplayCommand(zs::Console& console, Autoplay& bot);

}  // namespace game::bot
