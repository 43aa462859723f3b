/*
 * Checks that a recorded run plays back with the same inputs, and that malformed replay text is
 * refused with a message naming the fault. The fixture's Record drives a small HUD scene while a
 * Recorder writes the file; PlayBack loads that file and steps a ReplayPlayer through a newly
 * built scene. In both runs a probe component appends what it reads to one static list. The parser
 * tests need no engine: they cut or spoil one hand-written text and pass it to ReadReplay.
 */
#include "engine/render/screen.h"
#include "engine/run/behaviour.h"
#include "engine/run/controls.h"
#include "engine/run/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/common/player_options.h"
#include "game/replay/recorder.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_player.h"

#include "tests/support/scene_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace game::replay {
namespace {

namespace Controls = zs::Controls;

// What one frame's Update read of the inputs and how many clicks the menu had taken.
struct Read {
  // Update fills these fields by position in a braced list, so their order matters: swapping two
  // floats would still compile and mix up the readings.
  bool fire = false, jumpDown = false, reload = false;
  float moveX = 0, moveXSmoothed = 0, lookX = 0, mouseX = 0;
  int clicks = 0;
  bool inverted = false;  // the options in force
  // The defaulted comparison gives the floats no tolerance, so a replayed axis has to come back as
  // exactly the same value, not merely a close one.
  bool operator==(const Read&) const = default;
};

class InputProbe : public zs::Behaviour {
  ZS_COMPONENT(InputProbe)
 public:
  // Static, so the tests can read the results without holding the component, which is created from
  // kHud; the values stay until Fresh clears them.
  inline static std::vector<Read> reads;
  inline static int clicks = 0;
  void Update() override {
    reads.push_back({Controls::GetButton("Fire"), Controls::GetButtonDown("Jump"), Controls::GetButton("Reload"),
                     Controls::GetAxisRaw("Joystick Move X"), Controls::GetAxis("Joystick Move X"),
                     Controls::GetAxisRaw("Mouse Look X"), Controls::GetAxisRaw("Mouse X"), clicks,
                     game::CurrentOptions().invertLook});
  }
  BOOST_DESCRIBE_CLASS(InputProbe, (), (), (), ())
};
ZS_REGISTER_COMPONENT(InputProbe)

// 1280 × 720: a stick at (200, 200) with 80 units of reach, a fire button at the bottom right, a look area on the
// right half, and an OK button at the top left.
constexpr const char* kHud = R"({"objects": [
  {"name": "Probe", "components": [{"type": "InputProbe"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Look", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.3], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image"}, {"type": "TouchLookArea", "fields": {"sensitivity": 0.5, "axisX": "Mouse Look X"}}]},
    {"name": "Stick", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200],
                                           "anchoredPosition": [200, 200]}},
      {"type": "Image"}, {"type": "TouchStick", "fields": {"radius": 80, "smoothing": 6}}]},
    {"name": "Fire", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [100, 100],
                                           "anchoredPosition": [-100, 100]}},
      {"type": "Image"}, {"type": "TouchButton", "fields": {"button": "Fire"}}]},
    {"name": "OK", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [100, 50],
                                           "anchoredPosition": [100, -50]}},
      {"type": "Image"}, {"type": "Button"}]}]}]})";

class Replays : public ::testing::Test {
 protected:
  void SetUp() override { file = std::filesystem::temp_directory_path() / ("replay_test_" + std::to_string(getpid())); }
  void TearDown() override { std::filesystem::remove(file); }

  // A fresh world with the HUD, as a new run of the program starts.
  static void Fresh() {
    // The size, options, controls and pointers belong to the whole program and outlast a scene.
    // The first test leaves a 640 × 360 window and an inverted look behind, so without these
    // resets its playback would start from the recording's last state.
    zs::Screen::SetResolution(1280, 720);
    game::SetCurrentOptions({});
    Controls::Reset();
    zs::UI::ResetPointers();
    InputProbe::reads.clear();
    InputProbe::clicks = 0;
    zs::test::BuildScene(zs::Json::parse(kHud));
    // Has to follow BuildScene, since Find looks the button up in the scene, and has to be
    // repeated for each newly built scene.
    zs::GameObject::Find("HUD/OK")->GetComponent<zs::Button>()->onClick.AddListener([] { ++InputProbe::clicks; });
  }

  // Records `frames` frames, each after `drive(frame)`, each of `dt(frame)`; what the frames read.
  std::vector<Read> Record(int frames, const std::function<void(int)>& drive, const std::function<float(int)>& dt) {
    zs::Engine engine;
    Fresh();
    std::string error;
    ReplayHeader header;
    header.scene = "hud";
    header.localTime = "2026-01-01T00:00:00";
    header.checkEvery = 4;
    auto recorder = Recorder::Start(engine, file, header, error);
    EXPECT_TRUE(recorder) << error;
    if (!recorder) return {};
    for (int frame = 0; frame < frames; ++frame) {
      // Driving comes before the frame so that its Update already reads the change: a finger put
      // on the fire button at frame 3 shows in reads[3].
      drive(frame);
      engine.Frame(dt(frame));
    }
    bool saved = false;
    recorder->Finish(saved);
    EXPECT_TRUE(saved);
    // Returned by value, which copies the static list; PlayBack calls Fresh, and that empties the
    // original.
    return InputProbe::reads;
  }

  // Plays the file back in a fresh world, `change` applied to it first.
  ReplayPlayer PlayBack(Replay& replay, const std::function<void()>& change = [] {}) {
    std::string error;
    EXPECT_TRUE(LoadReplay(file, replay, error)) << error;
    zs::Engine engine;
    Fresh();
    // Has to follow Fresh, which would otherwise rebuild the scene and undo the change.
    change();
    ReplayPlayer player(replay);
    while (player.Step(engine)) {
    }
    return player;
  }

  std::filesystem::path file;
};

// Every kind of driver a run has: fingers on the stick, the fire button and the look area, a click, the console's
// taps and holds, a bot's axis written every frame; a changing frame time, a window made smaller and options changed.
TEST_F(Replays, AReplayedRunReadsTheSameInputsEveryFrame) {
  std::vector<Read> recorded = Record(
      40,
      [](int frame) {
        // The stick's centre is (200, 200) and its reach 80, so finger 1 starts 40 units to the
        // right, half way out. At frame 5 it is straight up at full reach.
        if (frame == 2) zs::UI::PointerDown(1, {240, 200});
        if (frame == 5) zs::UI::PointerMove(1, {200, 280});
        if (frame == 9) zs::UI::PointerUp(1, {200, 280});
        // The fire button's centre is 1280 - 100 = 1180 across and 100 up. The look area starts at
        // 0.3 × 720 = 216 up, so this finger does not land on it too.
        if (frame == 3) zs::UI::PointerDown(2, {1180, 100});
        if (frame == 12) zs::UI::PointerUp(2, {1180, 100});
        if (frame == 14) zs::UI::PointerDown(3, {1000, 500});
        // The finger goes right by 30 a frame, to 1030, 1060 and 1090; it is lifted at 1090, so
        // the release adds no further movement.
        if (frame >= 15 && frame < 18) zs::UI::PointerMove(3, {1000.0f + 30 * static_cast<float>(frame - 14), 500});
        if (frame == 18) zs::UI::PointerUp(3, {1090, 500});
        if (frame == 20) zs::UI::Click(*zs::GameObject::Find("HUD/OK"));
        if (frame == 6 || frame == 7) Controls::Tap("Jump");
        if (frame == 22) Controls::Hold("Reload");
        if (frame == 10) {  // the player inverts the look on a settings screen
          game::PlayerOptions inverted;
          inverted.invertLook = true;
          game::SetCurrentOptions(inverted);
        }
        if (frame == 24) {  // the window is made smaller, and OK tapped where it now is
          zs::Screen::SetResolution(640, 360);
          // In the first window the button's centre is (100, 720 - 50) = (100, 670). The window is
          // now half as large each way, and (50, 335) is half of that point.
          zs::UI::PointerDown(4, {50, 335});
        }
        if (frame == 25) zs::UI::PointerUp(4, {50, 335});
        if (frame == 30) Controls::Release("Reload");
        Controls::SetAxis("Mouse X", static_cast<float>(frame % 3) * 0.25f);
      },
      [](int frame) { return frame < 20 ? 1.0f / 60 : 1.0f / 30; });
  ASSERT_EQ(recorded.size(), 40u);
  // The drivers reached the frames: the fire button, the console's tap and hold, the click, the stick, the look.
  EXPECT_TRUE(recorded[3].fire && recorded[6].jumpDown && recorded[25].reload && recorded[20].clicks == 1);
  EXPECT_TRUE(recorded[3].moveX > 0 && recorded[15].lookX != 0);
  EXPECT_EQ(recorded[25].clicks, 2);
  EXPECT_TRUE(!recorded[9].inverted && recorded[10].inverted);

  Replay replay;
  ReplayPlayer player = PlayBack(replay);
  EXPECT_EQ(replay.frames.size(), 40u);
  EXPECT_EQ(replay.checks.size(), 10u);
  EXPECT_TRUE(replay.end.has_value());
  EXPECT_EQ(player.divergence(), "");
  EXPECT_EQ(player.framesPlayed(), 40);
  ASSERT_EQ(InputProbe::reads.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) EXPECT_TRUE(InputProbe::reads[i] == recorded[i]) << "frame " << i;
}

// A recorded click that no longer goes through (its button is hidden in the replay's world) stops the replay before
// the frame it belonged to.
TEST_F(Replays, AClickThatNoLongerGoesThroughIsADivergence) {
  Record(
      20, [](int frame) { if (frame == 8) zs::UI::Click(*zs::GameObject::Find("HUD/OK")); },
      [](int) { return 1.0f / 60; });
  Replay replay;
  ReplayPlayer player = PlayBack(replay, [] { zs::GameObject::Find("HUD/OK")->SetActive(false); });
  // Frames 0 to 7 play, which makes 8; the message counts from 1, so the frame with index 8 is
  // named as frame 9.
  EXPECT_EQ(player.framesPlayed(), 8);
  EXPECT_EQ(player.divergence(), "before frame 9: the recorded click on \"HUD/OK\" does not go through");
}

// A good file to spoil: two inputs, three frames, a digest and the end.
std::string GoodFile() {
  ReplayHeader h;
  h.scene = "game_play";
  h.localTime = "2026-01-01T00:00:00";
  h.store = {{"TotalCash", 120}, {"Sound", 1.5f}, {"Name", std::string("x")}};
  return "zshooter replay 1\n" + HeaderToJson(h).dump() +
         "\nt 0.016666668\nn 0 \"Fire\"\nb 0 1\n.\nn 1 \"Mouse X\"\na 1 0.5 0.25\n.\np down 1 10 20\nc \"HUD/OK\"\ns 640 360\n.\n"
         "k 3 ff\ne won 3 1 0.05\n";
}

// Changes the first match only. A pattern that is not found fails the test, since the case would
// otherwise run on the unspoiled file without anyone noticing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ReplayFile, AGoodFileReadsWhole) {
  Replay r;
  std::string error;
  ASSERT_TRUE(ReadReplay(GoodFile(), r, error)) << error;
  EXPECT_EQ(r.header.store.size(), 3u);
  EXPECT_EQ(r.inputs, (std::vector<std::string>{"Fire", "Mouse X"}));
  ASSERT_EQ(r.frames.size(), 3u);
  // Frames hold end positions in shared lists, not their own counts: the button of frame 0 and the
  // axis of frame 1 make 2 changes up to here. In the same way the pointer, click and size records
  // of frame 2 make 3 events.
  EXPECT_EQ(r.frames[1].changesEnd, 2u);
  EXPECT_EQ(r.frames[2].eventsEnd, 3u);
  EXPECT_EQ(r.events[2].at, zs::Vector2(640, 360));
  EXPECT_EQ(r.clicks, (std::vector<std::string>{"HUD/OK"}));
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_EQ(r.checks[0].digest, 0xffu);
  ASSERT_TRUE(r.end.has_value());
  EXPECT_EQ(r.end->Line(), "result won, kills 3, head shots 1, game time 0.050 s");
}

// A run that crashed leaves every whole line: its frames play, and it has no end.
TEST(ReplayFile, AFileCutByACrashKeepsItsWholeFrames) {
  std::string good = GoodFile();
  // The first cut falls inside the third frame's pointer record, which leaves two closed frames;
  // the second leaves three frames, the digest and a broken end record. The unfinished last line
  // is dropped, not reported as an error.
  for (std::string_view cut : {"p down 1 1", "k 3 ff\ne wo"}) {
    Replay r;
    std::string error;
    std::string text = good.substr(0, good.find(cut) + cut.size());
    ASSERT_TRUE(ReadReplay(text, r, error)) << cut << ": " << error;
    EXPECT_FALSE(r.end.has_value()) << cut;
    EXPECT_GE(r.frames.size(), 2u) << cut;
  }
}

TEST(ReplayFile, BadFilesAreRefusedWithTheirFault) {
  std::string good = GoodFile();
  std::string manyNames;
  for (int i = 0; i <= 256; ++i) manyNames += "n " + std::to_string(i) + " \"in" + std::to_string(i) + "\"\n";
  std::string bigStore = "[";
  // Makes 10001 entries, one above the 10000 that the message allows. The case puts this list in
  // place of the store and renames the old one to "was", so the header stays well-formed JSON.
  for (int i = 0; i <= 10000; ++i) bigStore += std::string(i ? "," : "") + "[\"k" + std::to_string(i) + "\",\"int\",1]";
  bigStore += "]";
  struct Case {
    std::string text;
    std::string error;
  };
  // The expected text may be just a part of the message. The value 1e30 fits in a float but is
  // refused like nan, so the reader limits an axis's size as well. The ELF literal is split
  // because the hex escape would otherwise take the E as another digit.
  for (const Case& c : std::vector<Case>{
           {"", "not a replay file"},
           {"\x7f" "ELF\x02\x01\x01", "not a replay file"},
           {"zshooter replay one\n", "not a replay file"},
           {Replace(good, "replay 1", "replay 2"), "replay format 2 (this program reads format 1)"},
           {"zshooter replay 1\n{\"build\":", "the file ends before its header"},
           {"zshooter replay 1\n{\"build\":\n", "the header is not JSON"},
           {Replace(good, "\"seed\":0", "\"seed\":-1"), "the header's \"seed\" is not a whole number from 0 to"},
           {Replace(good, "\"screenWidth\":1280", "\"screenWidth\":99999999"), "the header's \"screenWidth\""},
           {Replace(good, "\"scene\":\"game_play\",", ""), "the header has no text \"scene\""},
           {Replace(good, "\"scene\":\"game_play\"", "\"scene\":\"../../secret\""),
            "the header's scene is not one of the game's scenes"},
           {Replace(good, "\"localTime\":\"2026-01-01T00:00:00\"", "\"localTime\":\"yesterday\""),
            "the header's \"localTime\" is not a local time"},
           {Replace(good, "\"timeZone\":\"UTC\"", "\"timeZone\":\"Mars/Olympus\""), "the header's time zone is unknown"},
           {Replace(good, "\"autoplay\":false", "\"autoplay\":\"yes\""), "the header's \"autoplay\" is not true or false"},
           {Replace(good, "[\"Name\",\"string\",\"x\"]", "[\"Name\",\"int\",\"x\"]"),
            "the stored value of \"Name\" is not a 32-bit int"},
           {Replace(good, "\"store\":[", "\"store\":" + bigStore + ",\"was\":["), "at most 10000"},
           {Replace(good, "n 0 \"Fire\"\n", manyNames), "more named inputs than a replay may hold"},
           {Replace(good, "n 0 \"Fire\"", "n 4 \"Fire\""), "line 4: an input numbered out of turn"},
           {Replace(good, "n 0 \"Fire\"", "n 0 Fire"), "line 4: an input name that is not a JSON string"},
           {Replace(good, "b 0 1", "b 1 1"), "line 5: an input that was not named"},
           {Replace(good, "b 0 1", "b 0 2"), "line 5: a button that is not 0 or 1"},
           {Replace(good, "a 1 0.5 0.25", "a 1 nan 0"), "line 8: an axis value that is not a finite number"},
           {Replace(good, "a 1 0.5 0.25", "a 1 1e30 0"), "line 8: an axis value that is not a finite number"},
           {Replace(good, "t 0.016666668", "t 5"), "line 3: a frame time that is not 0 to 1 s"},
           {Replace(good, "t 0.016666668\n", ""), "a frame before any frame time"},
           {Replace(good, "p down 1 10 20", "p down 4096 10 20"), "line 10: a pointer id out of range"},
           {Replace(good, "p down 1 10 20", "p press 1 10 20"), "line 10: a pointer change that is not down"},
           {Replace(good, "k 3 ff", "k 4 ff"), "a digest of a frame that is not the latest"},
           {Replace(good, "k 3 ff", "k 3 zz"), "a digest that is not a frame and a hex number"},
           {Replace(good, "e won 3 1 0.05", "e won -3 1 0.05"), "an end that is not kills"},
           {Replace(good, "s 640 360", "s 0 360"), "line 12: a screen size that is not two whole numbers"},
           {Replace(good, "s 640 360", "o [1]"), "line 12: options that are not a JSON object"},
           {good + ".\n", "a record after the end"},
           {Replace(good, ".\np down", "zap\np down"), "line 9: an unknown record"},
       }) {
    Replay r;
    std::string error;
    EXPECT_FALSE(ReadReplay(c.text, r, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
  }
}

}  // namespace
}  // namespace game::replay
