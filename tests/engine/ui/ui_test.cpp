/*
 * Checks clicks, pointer presses, dragging, tints, safe-area layout and image fills against a
 * small menu scene, and sprites against a file on disk. The fixture builds the scene from JSON for
 * its tests, which then press buttons either directly through UI::Click or at screen positions
 * through PointerDown, PointerMove and PointerUp. A press that counts ends in the scene's onClick
 * entry, which calls a recorder component, so a test reads the outcome from its list of levels.
 * Pointer and screen state are static and outlive a test, so they are reset by hand.
 */
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/run/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"

#include "tests/support/scene_json.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <unistd.h>

namespace zs::test {
namespace {

// Records the argument of each call. The describe macro has to list level_select, since the
// scene's onClick entries give the method only as a string.
class Menu : public Component {
  ZS_COMPONENT(Menu)
  std::vector<int> levels;
  void level_select(int level) { levels.push_back(level); }
  BOOST_DESCRIBE_CLASS(Menu, (), (level_select), (), ())
};
ZS_REGISTER_COMPONENT(Menu)

// 1280 × 720 screen, canvas made for 640 × 360: two pixels a unit.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Manager", "components": [{"type": "Menu"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [640, 360]}}],
   "children": [
    {"name": "Panel", "children": [
      {"name": "Level3", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                             "sizeDelta": [100, 50], "anchoredPosition": [60, 40]}},
        {"type": "Image", "fields": {"color": [1, 0, 0, 1]}},
        {"type": "Button", "fields": {"onClick": [
          {"target": "Manager", "type": "Menu", "method": "level_select", "arg": 3}]}}]}]},
    {"name": "List", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [300, 200]}},
      {"type": "Image"},
      {"type": "ScrollRect", "fields": {"content": "Canvas/List/Content"}}],
     "children": [
      {"name": "Content", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                             "sizeDelta": [0, 1000]}}],
       "children": [
        {"name": "Entry", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                               "sizeDelta": [0, 100]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [
            {"target": "Manager", "type": "Menu", "method": "level_select", "arg": 7}]}}]}]}]}]},
  {"name": "Loose", "components": [{"type": "Image"}, {"type": "Button"}]}
]})";

// The engine is a member, so it exists before SetUp builds the scene into it. The roots are plain
// pointers and own nothing.
class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    roots = BuildScene(Json::parse(kMenu), &error);
    ASSERT_EQ(error, "");
    // A pointer left pressed by an earlier test would otherwise carry over into this one.
    UI::ResetPointers();
  }
  // The path must name an existing object, as the result is dereferenced unchecked.
  GameObject& Find(const char* path) { return *GameObject::Find(path); }
  std::vector<int>& levels() { return Find("Manager").GetComponent<Menu>()->levels; }
  Engine engine;
  std::vector<GameObject*> roots;
};

// Each case blocks the button for one reason, expects the click to be refused, then lifts the
// block so that the next case is tested on its own reason alone. The last click, with nothing
// blocking, proves that the refusals came from the blocks.
TEST_F(Ui, AClickGoesThroughOnlyOnAVisibleInteractableButton) {
  GameObject& button = Find("Canvas/Panel/Level3");
  struct Case {
    const char* what;
    // The lambdas capture nothing, which is what lets them convert to plain function pointers; the
    // button comes in as an argument.
    void (*block)(GameObject& button);
    void (*unblock)(GameObject& button);
  };
  const Case cases[] = {
      {"inactive object", [](GameObject& b) { b.SetActive(false); }, [](GameObject& b) { b.SetActive(true); }},
      {"inactive parent", [](GameObject& b) { b.transform().parent()->gameObject().SetActive(false); },
       [](GameObject& b) { b.transform().parent()->gameObject().SetActive(true); }},
      {"disabled canvas", [](GameObject& b) { b.transform().root().gameObject().GetComponent<Canvas>()->set_enabled(false); },
       [](GameObject& b) { b.transform().root().gameObject().GetComponent<Canvas>()->set_enabled(true); }},
      {"not interactable", [](GameObject& b) { b.GetComponent<Button>()->set_interactable(false); },
       [](GameObject& b) { b.GetComponent<Button>()->set_interactable(true); }},
      {"disabled button", [](GameObject& b) { b.GetComponent<Button>()->set_enabled(false); },
       [](GameObject& b) { b.GetComponent<Button>()->set_enabled(true); }},
  };
  int heard = 0;
  // This listener is added beside the one from the scene, and a click must reach both: level 3 is
  // recorded and heard becomes 1.
  button.GetComponent<Button>()->onClick.AddListener([&] { ++heard; });
  for (const Case& c : cases) {
    c.block(button);
    EXPECT_FALSE(UI::Click(button)) << c.what;
    c.unblock(button);
  }
  EXPECT_TRUE(levels().empty());
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(UI::Click(Find("Loose")));  // under no canvas: never seen, never pressed

  EXPECT_TRUE(UI::Click(button));
  EXPECT_EQ(levels(), std::vector<int>{3});
  EXPECT_EQ(heard, 1);
}

// The tint is held apart from the colour, so disabling the button leaves the red of the image
// alone and enabling it again only has to bring the tint back to white.
TEST_F(Ui, ANonInteractableButtonTintsItsGraphicButKeepsItsColour) {
  GameObject& button = Find("Canvas/Panel/Level3");
  auto* image = button.GetComponent<Image>();
  Button& b = *button.GetComponent<Button>();
  b.set_interactable(false);
  EXPECT_EQ(image->tint(), b.colors.disabledColor);
  EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
  GameObject& copy = Instantiate(button, &button.transform().parent()->transform());
  EXPECT_FALSE(copy.GetComponent<Button>()->interactable());
  EXPECT_EQ(copy.GetComponent<Image>()->tint(), b.colors.disabledColor);
  // The copy must point at its own image. A reference still aimed at the original would tint the
  // wrong button.
  EXPECT_EQ(copy.GetComponent<Button>()->targetGraphic.get(), copy.GetComponent<Image>());
  b.set_interactable(true);
  EXPECT_EQ(image->tint(), Color::white());
}

TEST_F(Ui, PointerPressesAndReleasesAtScreenPositions) {
  // Level3: 200 × 100 pixels centred at (120, 80).
  EXPECT_EQ(UI::Raycast({120, 80}), Find("Canvas/Panel/Level3").GetComponent<Image>());
  // The button covers x 20 to 220 and y 30 to 130, so this point misses it, and the panel around
  // it has no graphic to hit.
  EXPECT_EQ(UI::Raycast({10, 10}), nullptr);
  UI::PointerDown(0, {120, 80});
  // The pointer moved 5 pixels each way but is still on the button, so this counts as a click.
  UI::PointerUp(0, {125, 85});
  EXPECT_EQ(levels(), std::vector<int>{3});
  UI::PointerDown(0, {120, 80});
  // This point lies over the list's Entry, which covers x 340 to 940 and y 360 to 560. The list
  // staying at one 3 shows that neither the button pressed nor the one released over fires.
  UI::PointerMove(0, {400, 400});
  UI::PointerUp(0, {400, 400});  // let go elsewhere: no click
  EXPECT_EQ(levels(), std::vector<int>{3});
}

// A notch on the left and rounded corners below: the canvas lays out in what is left and scales to it;
// insets that leave no room are shrunk to keep a pixel of the screen free.
TEST_F(Ui, ARootCanvasKeepsToTheSafeArea) {
  struct Case {
    const char* name;
    int width, height;
    Screen::Insets insets;
    // What the screen reports after shrinking. Insets of 1000 and 1000 on a width of 1280 become
    // 639 and 640, which leaves one pixel.
    Screen::Insets kept;
  };
  for (const Case& c : {Case{"none", 1280, 720, {}, {}},
                        Case{"notch and corners", 1600, 720, {100, 0, 60, 40}, {100, 0, 60, 40}},
                        Case{"wider than the screen", 1280, 720, {1000, 10, 1000, 10}, {639, 10, 640, 10}},
                        Case{"higher than the screen", 1280, 720, {0, 5000, 0, 5000}, {0, 360, 0, 359}}}) {
    SCOPED_TRACE(c.name);
    Screen::SetResolution(c.width, c.height);
    Screen::SetSafeAreaInsets(c.insets);
    EXPECT_EQ(Screen::safeAreaInsets(), c.kept);
    float safeWidth = static_cast<float>(c.width - c.kept.left - c.kept.right);
    float safeHeight = static_cast<float>(c.height - c.kept.top - c.kept.bottom);
    EXPECT_EQ(Screen::safeWidth(), safeWidth);
    EXPECT_EQ(Screen::safeHeight(), safeHeight);
    Rect root = RectTransform::ScreenRectOf(Find("Canvas"));
    EXPECT_EQ(root.x, static_cast<float>(c.kept.left));
    EXPECT_EQ(root.y, static_cast<float>(c.kept.bottom));
    EXPECT_EQ(root.width, safeWidth);
    // Level3 sits 60 × 40 units from the bottom-left corner of the safe area, at the scale of its width.
    float scale = Find("Canvas").GetComponent<Canvas>()->scaleFactor();
    // In the notch case 1600 - 160 = 1440 pixels remain, so the scale is 2.25 and the button's
    // centre lies 135 × 90 pixels from the safe area's corner.
    EXPECT_FLOAT_EQ(scale, safeWidth / 640);
    Vector2 at = RectTransform::ScreenRectOf(Find("Canvas/Panel/Level3")).center();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(c.kept.left) + 60 * scale);
    EXPECT_FLOAT_EQ(at.y, static_cast<float>(c.kept.bottom) + 40 * scale);
  }
  // The resolution and insets are static, and other tests count on 1280 × 720 without insets. The
  // loop uses only EXPECT checks, so a failed one still gets here.
  Screen::SetSafeAreaInsets({});
  Screen::SetResolution(1280, 720);
}

TEST_F(Ui, DraggingAListScrollsItWithoutClickingTheEntry) {
  auto& list = *Find("Canvas/List").GetComponent<ScrollRect>();
  // A 600 × 400 pixel view over 2000 pixels of content, at the top.
  EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 1);
  EXPECT_EQ(UI::Raycast({640, 500}), Find("Canvas/List/Content/Entry").GetComponent<Image>());
  // The press lands on Entry's button, yet no 7 may be recorded once the pointer has dragged the
  // list.
  UI::PointerDown(1, {640, 500});
  UI::PointerMove(1, {640, 650});
  UI::PointerMove(1, {640, 800});
  UI::PointerUp(1, {640, 800});
  EXPECT_TRUE(levels().empty());
  // The content can travel 2000 - 400 = 1600 pixels and the pointer went up by 300, so the
  // position falls from 1 at the top to 0.8125.
  EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 1 - 300.0f / 1600);

  list.set_verticalNormalizedPosition(0);
  EXPECT_NEAR(list.verticalNormalizedPosition(), 0, 1e-5);
  // The list is at its bottom end, position 0. Unclamped, the 400 pixel drag would take it to
  // -0.25.
  UI::PointerDown(1, {640, 300});
  UI::PointerMove(1, {640, 700});  // past the end: held there
  UI::PointerUp(1, {640, 700});
  EXPECT_NEAR(list.verticalNormalizedPosition(), 0, 1e-5);
}

TEST_F(Ui, FillAmountsAreClampedAndCopied) {
  auto* image = Find("Canvas/Panel/Level3").GetComponent<Image>();
  // NaN needs a case of its own because comparisons with it are false, so a plain std::clamp would
  // hand it back. The expected values are exact in binary, which allows EXPECT_EQ.
  for (auto [in, out] : {std::pair{0.25f, 0.25f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
    image->set_fillAmount(in);
    EXPECT_EQ(image->fillAmount(), out) << in;
  }
  image->set_fillAmount(0.4f);
  EXPECT_FLOAT_EQ(Instantiate(image->gameObject()).GetComponent<Image>()->fillAmount(), 0.4f);

  std::string error;
  // Values from a scene file must go through the same clamp as the setter: 3 becomes 1.
  BuildScene(Json::parse(R"({"objects": [{"name": "bar", "components": [
    {"type": "Image", "fields": {"type": "Filled", "fillAmount": 3}}]}]})"), &error);
  ASSERT_EQ(error, "");
  auto* bar = Find("bar").GetComponent<Image>();
  EXPECT_EQ(bar->fillAmount(), 1);
  EXPECT_EQ(bar->imageType, ImageType::Filled);
}

// Runs without the fixture, so it makes its own engine. It writes a real PNG, loads it back, then
// tries a missing file and a texture made in memory.
TEST(Sprites, ReadTheirSizeFromTheFile) {
  Engine engine;
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zs_sprite_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::uint8_t> pixels(3 * 2 * 4, 200);
  std::string file = (dir / "logo.png").string();
  // Each row is 3 pixels of 4 bytes, so the stride is 12 and the buffer holds 24 bytes.
  ASSERT_NE(stbi_write_png(file.c_str(), 3, 2, 4, pixels.data(), 3 * 4), 0);
  std::shared_ptr<Sprite> sprite = Sprite::Load(file);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width(), 3);
  EXPECT_EQ(sprite->height(), 2);
  EXPECT_EQ(sprite->name(), "logo");

  LogCapture log;
  // The error is expected, so it is kept off stderr while the capture still counts it. A missing
  // file must give null and exactly one error.
  Log::SetStderr(false);
  EXPECT_EQ(Sprite::Load((dir / "none.png").string()), nullptr);
  Log::SetStderr(true);
  EXPECT_EQ(log.CountErrors(), 1u);
  std::filesystem::remove_all(dir);

  // A sprite made from a texture takes its size from that texture and has no file behind it.
  auto made = Sprite::Create(std::make_shared<Texture2D>(16, 8));
  EXPECT_EQ(made->width(), 16);
  EXPECT_EQ(made->path(), "");
}

}  // namespace
}  // namespace zs::test
