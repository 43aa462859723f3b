#include <gtest/gtest.h>

#include "engine/automation/console.h"
#include "engine/run/engine.h"
#include "game/bot/aiming.h"
#include "game/bot/autoplay.h"
#include "game/bot/navigation.h"

namespace game::bot {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(BotAiming, AnglesFollowTheEnginesAxes) {
  struct Case {
    zs::Vector3 direction;
    float yaw, pitch;
  };
  for (Case c : {Case{{0, 0, 1}, 0, 0}, Case{{1, 0, 0}, 90, 0}, Case{{-1, 0, 0}, -90, 0}, Case{{0, 1, 1}, 0, 45},
                 Case{{0, -1, 1}, 0, -45}}) {
    ViewAngles a = AnglesOf(c.direction);
    EXPECT_NEAR(a.yaw, c.yaw, 1e-3f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    EXPECT_NEAR(a.pitch, c.pitch, 1e-3f);
  }
}

// The look deltas turn as a thumb does: never faster than the limit, closing
// a small error smoothly, the short way round, divided by the sensitivity.
TEST(BotAiming, LookDeltasAreBoundedEasedAndTakeTheShortWay) {
  TurnLimits limits;  // 300 degrees a second
  const float most = limits.maxDegreesPerSecond * kFrame;
  struct Case {
    ViewAngles now, want;
    float dt, sensitivity;
    float x, y;  // expected deltas
  };
  float eased = 1.0f - std::exp(-limits.settlePerSecond * kFrame);
  for (Case c : {Case{{0, 0}, {90, 0}, kFrame, 4, most / 4, 0},            // far: the limit
                 Case{{0, 0}, {0, -60}, kFrame, 4, 0, -most / 4},          // and downward
                 Case{{0, 0}, {2, 1}, kFrame, 1, 2 * eased, 1 * eased},    // near: a share of the error
                 Case{{170, 0}, {-170, 0}, kFrame, 4, 20 * eased / 4, 0},  // across the back: +20, not -340
                 Case{{0, 0}, {90, 0}, 0, 4, 0, 0}}) {                     // a paused frame: nothing
    zs::Vector2 d = LookDeltas(c.now, c.want, c.dt, c.sensitivity, limits);
    EXPECT_NEAR(d.x, c.x, 1e-4f) << c.now.yaw << " -> " << c.want.yaw;
    EXPECT_NEAR(d.y, c.y, 1e-4f) << c.now.pitch << " -> " << c.want.pitch;
  }
  EXPECT_NEAR(AimError({10, 0}, {13, 4}), 5, 1e-4f);
}

TEST(BotRoute, FeetThatMakeNoProgressForASecondAreStuckOnce) {
  Route route;
  zs::Vector3 at{0, 0, 0};
  double t = 0;
  EXPECT_FALSE(route.Stuck(at, true, t));
  for (; t < 0.99; t += kFrame) EXPECT_FALSE(route.Stuck(at, true, t));
  EXPECT_TRUE(route.Stuck({0.2f, 0, 0}, true, 1.01));
  EXPECT_FALSE(route.Stuck({0.2f, 0, 0}, true, 1.1));  // the next check starts afresh
  // Walking on, or standing on purpose, is never stuck.
  EXPECT_FALSE(route.Stuck({3, 0, 0}, true, 2.05));
  EXPECT_FALSE(route.Stuck({3, 0, 0}, false, 5));
  EXPECT_FALSE(route.Stuck({3, 0, 0}, true, 5.5));
}

TEST(BotCommand, AutoplayOnOffAndItsUsage) {
  zs::Engine engine;
  zs::Console console(engine, kFrame);
  Autoplay bot(engine);
  AddAutoplayCommand(console, bot);
  EXPECT_EQ(console.Execute("autoplay").value, false);
  EXPECT_EQ(console.Execute("autoplay on").value, true);
  EXPECT_TRUE(bot.on());
  EXPECT_EQ(console.Execute("autoplay").value, true);
  EXPECT_EQ(console.Execute("autoplay off").value, false);
  EXPECT_FALSE(bot.on());
  for (const char* bad : {"autoplay yes", "autoplay on now"})
    EXPECT_EQ(console.Execute(bad).kind, zs::ConsoleReply::Kind::Malformed) << bad;
  EXPECT_FALSE(bot.on());
  EXPECT_EQ(Autoplay::Current(), &bot);
}

}  // namespace
}  // namespace game::bot
