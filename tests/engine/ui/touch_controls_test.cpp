/*
 * Sends finger events, told apart by a pointer number, into the UI and reads the outcome from
 * Controls as axes and buttons. Raw axes and the look drag are read straight after the event,
 * while smoothed axes and button presses are read after a frame has run. Controls and UI keep
 * static state, so the fixture resets both before it builds the scene. The tests at the end cover
 * text layout and UTF-8 reading without an engine.
 */
#include "engine/run/controls.h"
#include "engine/run/engine.h"
#include "engine/ui/font.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"

#include "tests/support/scene_json.h"

#include <gtest/gtest.h>

namespace zs::test {
namespace {

// 1280 × 720 screen and canvas: one pixel a unit. The stick is centred at (200, 200), 80 units of reach.
constexpr const char* kHud = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Look", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image"}, {"type": "TouchLookArea", "fields": {"sensitivity": 0.5}}]},
    {"name": "Stick", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200],
                                           "anchoredPosition": [200, 200]}},
      {"type": "Image"}, {"type": "TouchStick", "fields": {"radius": 80, "smoothing": 6, "handle": "HUD/Stick/Knob"}}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]},
    {"name": "Fire", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [100, 100],
                                           "anchoredPosition": [-100, 100]}},
      {"type": "Image"}, {"type": "TouchButton", "fields": {"button": "Fire"}}]}]}]})";

class TouchControls : public ::testing::Test {
 protected:
  void SetUp() override {
    Controls::Reset();
    UI::ResetPointers();
    BuildScene(Json::parse(kHud));
  }
  void Frame() { engine.Frame(1.0f / 60); }
  Engine engine;
};

TEST_F(TouchControls, TheStickFollowsTheFingerAndSmoothsTowardIt) {
  UI::PointerDown(1, {240, 200});  // half way right
  // 40 units right of the centre at a reach of 80 gives 0.5.
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move X"), 0.5f);
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move Y"), 0);
  Frame();
  EXPECT_NEAR(Controls::GetAxis("Joystick Move X"), 0.1f, 1e-4f);  // 6 a second for one 60th
  UI::PointerMove(1, {200, 400});  // far above: clamped to full deflection
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move X"), 0);
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move Y"), 1);
  // The finger is 200 units up, but the knob stops at the radius.
  EXPECT_EQ(GameObject::Find("Knob")->GetComponent<RectTransform>()->anchoredPosition, Vector2(0, 80));
  UI::PointerUp(1, {200, 400});
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move Y"), 0);
  // Half a second at 6 a second allows a change of 3, more than enough to bring the smoothed value
  // back to rest.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(Controls::GetAxis("Joystick Move X"), 0);
}

TEST_F(TouchControls, ButtonsAreHeldWhileTouchedAndTwoFingersDoNotFight) {
  // The button's centre: 100 left of the right edge at 1280, and 100 up.
  UI::PointerDown(1, {1180, 100});
  Frame();
  EXPECT_TRUE(Controls::GetButtonDown("Fire"));
  UI::PointerDown(2, {200, 200});  // the other thumb on the stick
  UI::PointerMove(2, {280, 200});
  Frame();
  EXPECT_TRUE(Controls::GetButton("Fire"));
  // The press is reported for one frame only, while GetButton stays true as long as finger 1 is
  // down.
  EXPECT_FALSE(Controls::GetButtonDown("Fire"));
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move X"), 1);
  UI::PointerUp(1, {1180, 100});
  Frame();
  EXPECT_TRUE(Controls::GetButtonUp("Fire"));
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move X"), 1);

  // Hiding the controls lets go of what they held.
  UI::PointerDown(3, {1180, 100});
  Frame();
  // Fingers 2 and 3 are still down and no PointerUp follows, so hiding alone has to release the
  // stick and the button.
  GameObject::Find("HUD")->SetActive(false);
  Frame();
  EXPECT_FALSE(Controls::GetButton("Fire"));
  EXPECT_FLOAT_EQ(Controls::GetAxisRaw("Joystick Move X"), 0);
}

TEST_F(TouchControls, TheLookAreaGivesOneFramesDragLikeAMouse) {
  UI::PointerDown(1, {900, 400});
  UI::PointerMove(1, {920, 400});  // past the drag threshold: the drag starts with this move
  UI::PointerMove(1, {930, 390});
  EXPECT_FLOAT_EQ(Controls::GetAxis("Mouse X"), 15);  // (20 + 10) pixels × 0.5
  // From 400 down to 390 is -10 pixels, times 0.5.
  EXPECT_FLOAT_EQ(Controls::GetAxis("Mouse Y"), -5);
  Frame();  // the frame reads it, then it is spent
  EXPECT_FLOAT_EQ(Controls::GetAxis("Mouse X"), 0);
  UI::PointerUp(1, {930, 390});
}

TEST(FontLayout, TextWrapsAtSpacesAndShrinksToFitItsBox) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) << error;
  std::vector<Font::Quad> quads;
  Rect box{100, 100, 300, 200};
  font.Layout("Show your shooting skills, Kill 12 Zombies", 40, box, TextAnchor::UpperLeft, quads);
  ASSERT_FALSE(quads.empty());
  float top = quads.front().rect.y, lowest = top;
  for (const Font::Quad& q : quads) {
    EXPECT_GE(q.rect.x, box.x - 4);
    EXPECT_LE(q.rect.x + q.rect.width, box.x + box.width + 4);
    lowest = std::min(lowest, q.rect.y);
  }
  // A drop of more than 30 at text size 40 means a new line; the differing heights of glyphs on
  // one line should not reach that.
  EXPECT_LT(lowest, top - 30);  // wrapped onto more lines

  Rect tiny{0, 0, 200, 30};
  font.Layout("A long mission text that cannot fit on one line", 40, tiny, TextAnchor::MiddleCenter, quads);
  // No glyph may be taller than 32, so the text cannot have stayed at its full size unnoticed.
  for (const Font::Quad& q : quads) EXPECT_LE(q.rect.height, 40 * 0.8f);  // shrunk

  EXPECT_FALSE(font.Load("/nonexistent.ttf", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(FontLayout, Utf8ReadsCharactersAndRefusesBrokenBytes) {
  // The literal is split because a hex escape takes every hex digit after it: "\x9C" followed
  // directly by b would read as one number. The bytes are a two-byte character, a plain b, a
  // three-byte character, a byte that UTF-8 never uses, and a three-byte start lacking its last
  // byte.
  std::string_view text = "\xC3\x9C" "b\xE2\x80\x94\xFF" "\xE2\x80";
  std::size_t i = 0;
  EXPECT_EQ(NextCodepoint(text, i), 0xDCu);
  EXPECT_EQ(NextCodepoint(text, i), static_cast<std::uint32_t>('b'));
  // E2 80 94 carries the bits 2, 00 and 14 (hex), which join to 2014.
  EXPECT_EQ(NextCodepoint(text, i), 0x2014u);
  EXPECT_EQ(NextCodepoint(text, i), static_cast<std::uint32_t>('?'));
  EXPECT_EQ(NextCodepoint(text, i), static_cast<std::uint32_t>('?'));  // cut short
  // The cut-off character must not push the index past the end of the text.
  EXPECT_LT(i, text.size() + 1);
}

}  // namespace
}  // namespace zs::test
