// The comfort options in play: the pain flash, the view kicks and the
// bullet-time tint by their factors, the aim assist's modes on a zombie, the
// left-handed and the placed touch controls, the touch-layout editor, and
// the arrows and subtitles of what is heard.

#include <cmath>

#include "engine/automation/console.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/screen.h"
#include "engine/ui/ui.h"
#include "game/common/layers.h"
#include "game/common/player_options.h"
#include "game/npc/character_damage.h"
#include "game/player/hud_texts.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/sound_cues.h"
#include "game/player/touch_layout.h"
#include "game/player/touch_layout_editor.h"
#include "tests/game/npc/npc_fixture.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// The options for one test; the defaults come back after it.
struct WithOptions {
  explicit WithOptions(const PlayerOptions& options) { SetCurrentOptions(options); }
  ~WithOptions() { SetCurrentOptions(PlayerOptions{}); }
};

float AngleBetween(zs::Quaternion a, zs::Quaternion b) {
  float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
  return 2 * std::acos(std::min(d, 1.0f)) * 57.29578f;
}

class Comfort : public PlayerYard {
 protected:
  zs::Transform& Camera() { return zs::GameObject::Find("Player/Main Camera")->transform(); }
  zs::Image& Image(const char* path) { return *zs::GameObject::Find(path)->GetComponent<zs::Image>(); }
  // The strongest pain flash a 10-point blow shows.
  float FlashPeak() {
    player->ApplyDamage(10, nullptr, false);
    float peak = 0;
    zs::GameObject* pain = zs::GameObject::Find("Player/CombatHUD/PainFade");
    for (int i = 0; i < 10; ++i) {
      Frames(1);
      if (pain && pain->activeInHierarchy()) peak = std::max(peak, pain->GetComponent<zs::Image>()->color.a);
    }
    return peak;
  }
  // How far (degrees) one call turns the camera, measured before the view's smoothing takes it back.
  template <class F>
  float KickOf(F kick) {
    zs::Quaternion before = Camera().localRotation();
    kick();
    return AngleBetween(before, Camera().localRotation());
  }
  zs::Rect ScreenRectOf(const char* path) { return zs::RectTransform::ScreenRectOf(*zs::GameObject::Find(path)); }
};

TEST_F(Comfort, FlashKicksAndTheSlowMotionTintScaleWithTheirFactors) {
  Seconds(2.5);
  struct Measured {
    float flash, blowKick, shotKick, tint;
  };
  auto measure = [&](float factor) {
    PlayerOptions o;
    o.painFlash = o.cameraKick = o.slowMotionOverlay = factor;
    WithOptions with(o);
    Measured m{};
    zs::Random::InitState(3);  // the same random flash and kick for every factor
    m.flash = FlashPeak();
    zs::Random::InitState(3);
    m.blowKick = KickOf([&] { player->ApplyDamage(12, nullptr, false); });
    zs::Random::InitState(3);
    m.shotKick = KickOf([&] { weapons->CurrentWeaponBehaviorComponent->WeaponKick(); });
    player->hitPoints = 100;
    player->StartCoroutine(player->ActivateBulletTime(3), "ActivateBulletTime");
    Seconds(1.0);  // the time scale has sunk to bullet-time speed
    const zs::Image& tint = Image("Player/CombatHUD/SlowMotionTint");
    m.tint = tint.enabled() ? tint.color.a : 0;
    player->bulletTimeActive = false;
    Seconds(3.5);  // back to full speed, the flash long gone
    return m;
  };
  Measured full = measure(1);
  ASSERT_GT(full.flash, 0.3f);
  ASSERT_GT(full.blowKick, 0.5f);
  ASSERT_GT(full.shotKick, 0.1f);
  ASSERT_NEAR(full.tint, player->slowMotionTintColor.a, 0.01f);
  for (float factor : {0.0f, 0.5f}) {
    Measured m = measure(factor);
    SCOPED_TRACE(factor);
    EXPECT_NEAR(m.flash, full.flash * factor, 0.01f);
    EXPECT_NEAR(m.blowKick, full.blowKick * factor, 0.05f);
    EXPECT_NEAR(m.shotKick, full.shotKick * factor, 0.05f);
    EXPECT_NEAR(m.tint, full.tint * factor, 0.01f);
  }
  EXPECT_EQ(Image("Player/CombatHUD/SlowMotionTint").enabled(), false);  // at full speed no tint at all
}

TEST_F(Comfort, LeftHandedMirrorsEveryControlAndTheHealthAcrossTheSafeArea) {
  const char* parts[] = {"Player/CombatHUD/Controls/MoveStick", "Player/CombatHUD/Controls/Fire",
                         "Player/CombatHUD/Controls/Jump", "Player/CombatHUD/Controls/GunChange",
                         "Player/CombatHUD/Controls/LookArea", "Player/CombatHUD/Health"};
  std::vector<zs::Rect> right;
  for (const char* part : parts) right.push_back(ScreenRectOf(part));
  PlayerOptions o;
  o.leftHanded = true;
  WithOptions with(o);
  Frames(1);
  float width = static_cast<float>(zs::Screen::width());
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    zs::Rect left = ScreenRectOf(parts[i]);
    EXPECT_NEAR(left.center().x, width - right[i].center().x, 0.5f) << parts[i];
    EXPECT_NEAR(left.center().y, right[i].center().y, 0.5f) << parts[i];
    EXPECT_NEAR(left.width, right[i].width, 0.5f) << parts[i];
  }
  EXPECT_GT(ScreenRectOf("Player/CombatHUD/Controls/MoveStick").center().x, width / 2);
}

TEST_F(Comfort, APlacementStaysInsideTheSafeAreaAndAboveTheLeastSize) {
  zs::Screen::SetSafeAreaInsets({80, 0, 40, 30});
  struct Case {
    TouchPlacement placed;
    float expectedScale;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {{"Fire", 0.0f, 1.0f, 1.0f}, 1.0f},     // into the corner: pushed back inside
      {{"Fire", 0.5f, 0.5f, 0.05f}, 0.6f},   // tiny: the least scale
      {{"Fire", 0.9f, 0.1f, 40.0f}, 2.0f},   // huge: the greatest
      {{"Fire", nan, nan, nan}, 1.0f},        // nonsense from a file: the middle, shipped size
  };
  zs::Rect safe{80, 30, static_cast<float>(zs::Screen::width() - 120), static_cast<float>(zs::Screen::height() - 30)};
  for (const Case& c : cases) {
    PlayerOptions o;
    o.touchPlacements = {c.placed, {"No Such Input", 0.5f, 0.5f, 1}};
    WithOptions with(o);
    Frames(1);
    zs::Rect fire = ScreenRectOf("Player/CombatHUD/Controls/Fire");
    SCOPED_TRACE(c.placed.x);
    EXPECT_GE(fire.x, safe.x - 0.5f);
    EXPECT_GE(fire.y, safe.y - 0.5f);
    EXPECT_LE(fire.x + fire.width, safe.x + safe.width + 0.5f);
    EXPECT_LE(fire.y + fire.height, safe.y + safe.height + 0.5f);
    float scale = 1;
    zs::RectTransform::ScreenRectOf(*zs::GameObject::Find("Player/CombatHUD/Controls"), &scale);
    EXPECT_NEAR(fire.width / scale, 150 * c.expectedScale, 0.5f);
  }
  zs::Screen::SetSafeAreaInsets({});
}

TEST_F(Comfort, TheEditorMovesAControlByDragAndResizesResetsAndKeepsItOnDone) {
  zs::Console console(engine, 1.0f / 60);
  AddTouchLayoutCommand(console);
  EXPECT_EQ(console.Execute("touch_layout show").kind, zs::ConsoleReply::Kind::Malformed);
  ASSERT_EQ(console.Execute("touch_layout edit").kind, zs::ConsoleReply::Kind::Ok);
  Frames(1);
  TouchLayoutEditor* editor = TouchLayoutEditor::Current();
  ASSERT_TRUE(editor);
  // A finger drags the fire button 100 pixels left and 50 up.
  zs::Rect before = ScreenRectOf("Player/CombatHUD/Controls/Fire");
  zs::UI::PointerDown(1, before.center());
  zs::UI::PointerMove(1, before.center() + zs::Vector2{-50, 25});
  zs::UI::PointerMove(1, before.center() + zs::Vector2{-100, 50});
  zs::UI::PointerUp(1, before.center() + zs::Vector2{-100, 50});
  Frames(1);
  zs::Rect moved = ScreenRectOf("Player/CombatHUD/Controls/Fire");
  EXPECT_NEAR(moved.center().x, before.center().x - 100, 1);
  EXPECT_NEAR(moved.center().y, before.center().y + 50, 1);
  EXPECT_EQ(editor->selected(), editor->IndexOf("Fire"));
  EXPECT_TRUE(CurrentOptions().touchPlacements.empty());  // nothing is kept before Done
  // Plus makes the touched control bigger; Reset brings back the shipped layout.
  ASSERT_TRUE(zs::UI::Click(*zs::GameObject::Find("TouchLayoutEditor/Bigger")));
  EXPECT_NEAR(ScreenRectOf("Player/CombatHUD/Controls/Fire").width, before.width * TouchLayoutEditor::kResizeStep, 1);
  // Two fingers spreading from 40 to 80 pixels apart double it, up to twice the shipped size.
  zs::Vector2 centre = ScreenRectOf("Player/CombatHUD/Controls/Fire").center();
  zs::UI::PointerDown(1, centre - zs::Vector2{20, 0});
  zs::UI::PointerDown(2, centre + zs::Vector2{20, 0});
  zs::UI::PointerMove(2, centre + zs::Vector2{60, 0});
  zs::UI::PointerUp(2, centre + zs::Vector2{60, 0});
  zs::UI::PointerUp(1, centre - zs::Vector2{20, 0});
  EXPECT_NEAR(ScreenRectOf("Player/CombatHUD/Controls/Fire").width, before.width * 2, 1);
  EXPECT_NEAR(ScreenRectOf("Player/CombatHUD/Controls/Fire").center().x, centre.x, 1);
  ASSERT_TRUE(zs::UI::Click(*zs::GameObject::Find("TouchLayoutEditor/Reset")));
  EXPECT_NEAR(ScreenRectOf("Player/CombatHUD/Controls/Fire").center().x, before.center().x, 0.5f);
  editor->Move(editor->IndexOf("Jump"), {-5000, 0});  // far off the screen: kept at its edge
  ASSERT_TRUE(zs::UI::Click(*zs::GameObject::Find("TouchLayoutEditor/Done")));
  Frames(1);
  EXPECT_FALSE(TouchLayoutEditor::Current());
  const TouchPlacement* jump = PlacementOf(CurrentOptions(), "Jump");
  ASSERT_TRUE(jump);
  EXPECT_EQ(CurrentOptions().touchPlacements.size(), 1u);
  EXPECT_GT(jump->x, 0);
  EXPECT_NEAR(ScreenRectOf("Player/CombatHUD/Controls/Jump").x, 0, 0.5f);
  SetCurrentOptions(PlayerOptions{});
}

class HeardAndSeen : public NpcTest {
 protected:
  HeardAndSeen() {
    Seconds(2.5);  // the fade from black and the gun's ready time
  }
  ~HeardAndSeen() override { SetCurrentOptions(PlayerOptions{}); }
  SoundCues& Cues() { return *zs::GameObject::Find("Player/CombatHUD/SoundCues")->GetComponent<SoundCues>(); }
  std::string Subtitles() {
    return zs::GameObject::Find("Player/CombatHUD/SoundCues/Subtitles")->GetComponent<zs::Text>()->text;
  }
  // A zombie of the levels' template standing still with its back to the player, shown as its brain
  // shows it: only the zombie's own object takes the tag, its ragdoll bones stay "Flesh". It outlives
  // the shots the aim assist fires at it.
  AI& StillZombie(float x, float z) {
    AI& zombie = Spawn(x, z, 0);
    Frames(1);
    zombie.set_enabled(false);
    zombie.GetComponent<CharacterDamage>()->hitPoints = 1e6f;
    zombie.gameObject().tag = std::string(tags::kShownZombie);
    return zombie;
  }
};

TEST_F(HeardAndSeen, OnARagdollZombieAimAssistOffNeverFiresAndAfterRestFiresOnlyOnceTheCrosshairRested) {
  struct Case {
    AimAssist mode;
    bool firingSoon, firingLater;
  };
  const Case cases[] = {{AimAssist::On, true, true}, {AimAssist::Off, false, false},
                        {AimAssist::AfterRest, false, true}};
  AI& zombie = StillZombie(0, 6);
  std::vector<zs::Collider*> parts;
  zombie.gameObject().GetComponentsInChildren(parts, true);
  ASSERT_GT(parts.size(), 1u);  // the ray strikes a bone, not the zombie's own object
  zs::Vector3 at = zombie.transform().position();
  SmoothMouseLook& look = *Player().MouseLookComponent;
  look.rotationY = -8;  // the crosshair on its back
  look.playerMovedTime = zs::Time::time();
  for (const Case& c : cases) {
    PlayerOptions o;
    o.aimAssist = c.mode;
    o.aimAssistRest = 0.5f;
    SetCurrentOptions(o);
    zombie.transform().set_position(at + zs::Vector3{30, 0, 0});  // off the crosshair
    Seconds(0.3);
    int loaded = Gun().bulletsLeft;
    zombie.transform().set_position(at);
    Seconds(0.25);
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(Gun().bulletsLeft < loaded, c.firingSoon);
    Seconds(0.5);
    EXPECT_EQ(Gun().bulletsLeft < loaded, c.firingLater);
    // The crosshair turns red on the zombie whatever the mode.
    EXPECT_EQ(Player().crosshairImage->color.r, 1);
    EXPECT_EQ(Player().crosshairImage->color.g, 0);
  }
}

TEST_F(HeardAndSeen, AZombieHeardBehindGetsAnArrowThatFadesAndItsVoiceASubtitle) {
  AI& behind = StillZombie(0, -6);
  AI& ahead = StillZombie(2, 8);
  const auto& growl = behind.alertSnds.front();
  ASSERT_TRUE(growl);
  // Off by default: nothing shows.
  behind.vocalFx->PlayOneShot(growl);
  EXPECT_EQ(Cues().activeArrows(), 0);
  EXPECT_EQ(Subtitles(), "");
  PlayerOptions o;
  o.noiseCues = o.subtitles = true;
  SetCurrentOptions(o);
  ahead.footstepsFx->PlayOneShot(ahead.footSteps.front());  // in view: no arrow
  EXPECT_EQ(Cues().activeArrows(), 0);
  behind.vocalFx->PlayOneShot(growl);
  behind.footstepsFx->PlayOneShot(behind.footSteps.front());  // the same zombie: the same arrow
  Frames(1);
  ASSERT_EQ(Cues().activeArrows(), 1);
  zs::Image* arrow = nullptr;
  for (int i = 0; i < SoundCues::kArrows && !arrow; ++i)
    if (Cues().arrow(i)->enabled()) arrow = Cues().arrow(i);
  zs::Vector2 placed = arrow->GetComponent<zs::RectTransform>()->anchoredPosition;
  EXPECT_NEAR(placed.x, 0, 1);
  EXPECT_LT(placed.y, -200);  // at the bottom edge: behind
  EXPECT_EQ(Subtitles(), "[zombie growls]");
  Seconds(1.1);
  EXPECT_EQ(Cues().activeArrows(), 0);
  EXPECT_EQ(Subtitles(), "[zombie growls]");  // the clip lasts 1.6 s
  Seconds(0.6);
  EXPECT_EQ(Subtitles().find("[zombie growls]"), std::string::npos);
}

}  // namespace
}  // namespace game::test
