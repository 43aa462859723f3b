/*
 * Checks keyframe clips and the component that plays them. The first tests build clips from JSON
 * and sample them directly; the others run an engine frame by frame and read the x of a child part
 * to see which pose was applied. The clips used there are straight slides from 0 to 1, so an
 * expected x follows from the elapsed time alone.
 */
#include "engine/anim/animation.h"
#include "engine/core/time.h"
#include "engine/run/engine.h"

#include "tests/engine/platform/test_support.h"
#include "tests/support/frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace zs::test {
namespace {

using ::testing::HasSubstr;


// A failed parse is reported with its reason but does not stop the test, so the result can be null
// and a caller that goes on to use it should assert it first.
std::shared_ptr<AnimationClip> Clip(const Json& doc, const std::string& name) {
  std::string error;
  auto clip = AnimationClip::FromJson(doc, name, error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// A part's x moving from `from` to `to` over `seconds`.
std::shared_ptr<AnimationClip> Slide(const std::string& name, float from, float to, float seconds, bool loop) {
  // The x grows evenly: a slide from 0 to 1 over 0.5 s stands at 0.5 after 0.25 s. The last key
  // also sets the clip's length.
  return Clip({{"loop", loop},
               {"curves",
                {{{"path", "Gun"},
                  {"property", "Position"},
                  {"keys", {{{"time", 0}, {"value", {from, 0, 0}}}, {{"time", seconds}, {"value", {to, 0, 0}}}}}}}}},
              name);
}

// The rotation's keys are given in reverse order of time, so the right angles come out only if
// loading sorts them.
TEST(AnimationClip, SamplesBetweenKeysAndHoldsOutsideThem) {
  auto clip = Clip({{"curves",
                     {{{"path", ""},
                       {"property", "Rotation"},
                       {"keys", {{{"time", 1.5}, {"value", {0, 90, 0}}}, {{"time", 0.5}, {"value", {0, 0, 0}}}}}},
                      {{"path", "a/b"},
                       {"property", "Scale"},
                       {"keys", {{{"time", 0}, {"value", {1, 1, 1}}}, {{"time", 2}, {"value", {3, 1, 1}}}}}}}}},
                   "turn");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 2);  // the last key
  struct Case {
    float time, yaw, scaleX;
  };
  // The turn runs from 0.5 s to 1.5 s, so at 1 s it is half done, 45 degrees; at 0 s and 2 s it
  // holds the nearest key. The scale grows by 1 each second, which gives 2.5 at 1.5 s.
  for (Case c : {Case{0, 0, 1}, Case{0.5f, 0, 1.5f}, Case{1, 45, 2}, Case{1.5f, 90, 2.5f}, Case{2, 90, 3}}) {
    EXPECT_NEAR(Quat::Angle(clip->Sample(0, c.time).rotation, Quat::Euler(0, c.yaw, 0)), 0, 1e-3) << c.time;
    EXPECT_NEAR(clip->Sample(1, c.time).vector.x, c.scaleX, 1e-5) << c.time;
  }
  EXPECT_FLOAT_EQ(clip->LocalTime(5), 2);  // held at the end: it does not loop
}

// Each case spoils one thing in a fresh copy of a valid clip, so the rejection and its message can
// be traced to that one change.
TEST(AnimationClip, MalformedClipsAreRejectedWithTheReason) {
  Json good = {{"curves", {{{"path", "x"}, {"property", "Position"}, {"keys", {{{"time", 0}, {"value", {0, 0, 0}}}}}}}}};
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* error;
  };
  const Case cases[] = {
      {"no keys", [](Json& d) { d["curves"][0]["keys"] = Json::array(); }, "has no keys"},
      {"negative time", [](Json& d) { d["curves"][0]["keys"][0]["time"] = -1; }, "key time"},
      {"unknown property", [](Json& d) { d["curves"][0]["property"] = "Colour"; }, "enum's names"},
      {"same part twice", [](Json& d) { d["curves"].push_back(d["curves"][0]); }, "two curves move the Position of 'x'"},
      {"a value that is not a vector", [](Json& d) { d["curves"][0]["keys"][0]["value"] = 3; }, "'value'"},
  };
  for (const Case& c : cases) {
    Json doc = good;
    c.spoil(doc);
    std::string error;
    EXPECT_FALSE(AnimationClip::FromJson(doc, "bad", error)) << c.what;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.what;
  }
}

class AnimationTest : public ::testing::Test {
 protected:
  // The object stays inactive until the clips and the flag are set, because automatic play begins
  // on activation and needs both in place.
  Animation& Make(bool playAutomatically = false) {
    auto* go = &World::Current().Create("weapon");
    go->SetActive(false);
    // The name must match the path "Gun" in the clips, or the curve would have no part to move.
    gun = &World::Current().Create("Gun").transform();
    gun->SetParent(&go->transform());
    Animation& a = go->AddComponent<Animation>();
    a.clip = Slide("Idle", 0, 1, 1, true);
    a.clips = {Slide("Fire", 0, 1, 0.5f, false), a.clip};
    a.playAutomatically = playAutomatically;
    go->SetActive(true);
    return a;
  }
  void Frames(int n, float seconds = kFrame) {
    for (int i = 0; i < n; ++i) engine.Frame(seconds);
  }
  float GunX() const { return gun->localPosition().x; }

  Engine engine;
  Transform* gun = nullptr;
};

// Fifteen frames of 1/60 s are 0.25 s, half of the clip. Sixteen more make 31, one past the end at
// 30, so rounding in the summed time cannot leave the clip just short of it.
TEST_F(AnimationTest, AClipThatDoesNotLoopStopsAtItsEndAndHoldsItsLastPose) {
  Animation& a = Make();
  a.Play("Fire");
  Frames(15);
  EXPECT_TRUE(a.IsPlaying("Fire"));
  EXPECT_NEAR(a.current()->normalizedTime(), 0.5f, 1e-4);
  EXPECT_NEAR(GunX(), 0.5f, 1e-4);
  Frames(16);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FLOAT_EQ(a.current()->normalizedTime(), 1);
  EXPECT_FLOAT_EQ(GunX(), 1);
  EXPECT_FLOAT_EQ(a.GetState("Fire")->length(), 0.5f);
}

// Six frames of 0.25 s make 1.5 s of a 1 s clip: the normalised time keeps the full loop and reads
// 1.5, while the pose uses only the remainder, x = 0.5.
TEST_F(AnimationTest, ALoopingClipWrapsAndItsNormalisedTimeCountsTheLoops) {
  Animation& a = Make();
  a.Play("Idle");
  Frames(6, 0.25f);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_NEAR(a.current()->normalizedTime(), 1.5f, 1e-4);
  EXPECT_NEAR(GunX(), 0.5f, 1e-4);
}

TEST_F(AnimationTest, TheStateSpeedAndTheTimeScaleSetThePace) {
  struct Case {
    float speed, timeScale;
    int framesToEnd;  // of 1/60 s, for the 0.5 s clip
  };
  // The frames needed are 0.5 s / (|speed| * scale / 60 s): speed 2 gives 15 and a scale of 0.5
  // gives 60. At speed -1 the clip has to begin at its end to last 30 frames.
  for (Case c : {Case{1, 1, 30}, Case{2, 1, 15}, Case{1, 0.5f, 60}, Case{-1, 1, 30}}) {
    Animation& a = Make();
    a.GetState("Fire")->speed = c.speed;
    Time::set_timeScale(c.timeScale);
    a.Play("Fire");
    // Two frames before the end it must still play and one frame after it must have stopped, which
    // pins the end down without depending on exact rounding.
    Frames(c.framesToEnd - 2);
    EXPECT_TRUE(a.isPlaying()) << c.speed << " " << c.timeScale;
    Frames(3);
    EXPECT_FALSE(a.isPlaying()) << c.speed << " " << c.timeScale;
    EXPECT_FLOAT_EQ(GunX(), c.speed > 0 ? 1 : 0) << "a backward clip ends at its start";
  }
  // The scale is static and not held by the fixture, so it is put back by hand.
  Time::set_timeScale(1);
}

TEST_F(AnimationTest, CrossFadeBlendsIntoAClipAndLeavesAPlayingOneAlone) {
  Animation& a = Make();
  a.Play("Fire");
  Frames(40);  // ended, the gun held at 1
  a.CrossFade("Idle", 0.2f);
  Frames(6);  // 0.1 s: halfway from 1 toward Idle's 0.1
  EXPECT_NEAR(GunX(), 0.55f, 1e-3);
  // Idle is now 0.3 s in and the 0.2 s fade is over, so the gun shows Idle's own x.
  Frames(12);
  EXPECT_NEAR(GunX(), 0.3f, 1e-3);
  a.CrossFade("Idle", 0.2f);  // already playing: goes on where it is
  // Idle has reached 0.4 s. Had the second call restarted it, its own x would be only 0.1 here.
  Frames(6);
  EXPECT_NEAR(GunX(), 0.4f, 1e-3);
}

// No frame is run: activation alone starts the default clip. Asking for an unknown name logs it
// and leaves the playing clip as it was.
TEST_F(AnimationTest, TheDefaultClipPlaysWhenEnabledAndUnknownNamesAreLogged) {
  QuietLog quiet;
  LogCapture log;
  Animation& a = Make(true);
  EXPECT_TRUE(a.IsPlaying("Idle"));
  a.Play("Reload");
  EXPECT_TRUE(log.Has("no clip 'Reload'"));
  EXPECT_TRUE(a.IsPlaying("Idle"));
  EXPECT_EQ(a.GetState("Reload"), nullptr);
}

}  // namespace
}  // namespace zs::test
