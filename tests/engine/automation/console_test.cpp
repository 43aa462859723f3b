/*
 * Drives a Console with text lines against a small live world, and checks both the kind of reply
 * (Ok, Malformed or Failed) and what the line did to the objects. The fixture makes three objects
 * and one Target, whose fields and methods the lines read, set and call by name. Time moves when a
 * line such as wait, frames or until runs frames of 1/60 second, so hit counts and frame numbers
 * are exact. Process-wide state such as the installed PrefStore and the asset root is put back by
 * the test that changes it.
 */
#include "engine/automation/console.h"

#include "engine/core/assets.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/scene_file.h"
#include "tests/support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zs::test {
namespace {

// Gives the console a number, a vector, a colour, a list of object references, a static, a method
// with mixed arguments and an endless routine to work on.
class Target : public Behaviour {
  ZS_COMPONENT(Target)
  int hits = 0;
  Vector3 aim{0, 0, 0};
  Color tint;
  std::vector<Ref<GameObject>> friends;
  // Reached as Target::total, with no object named. A value set by one test stays for later tests
  // in the same process.
  static inline int total = 0;
  // Cuts b toward zero before adding, so 2 and 3.5 add 5 to hits. A null who is allowed and leaves
  // lastWhy as why alone.
  int Add(int a, float b, std::string why, GameObject* who) {
    hits += a + static_cast<int>(b);
    lastWhy = why + (who ? ":" + who->name : "");
    return hits;
  }
  // Adds a hit as soon as it starts and another after each second. It has no end of its own and
  // stops when its component is destroyed.
  Routine Blink() {
    for (;;) {
      ++hits;
      co_await WaitForSeconds(1);
    }
  }
  std::string lastWhy;
  // Boost.Describe knows only the members listed here, so a new field or method must be added to
  // the list before it can be found by name.
  BOOST_DESCRIBE_CLASS(Target, (), (hits, aim, tint, friends, total, Add, Blink, lastWhy), (), ())
};
ZS_REGISTER_COMPONENT(Target)

class ConsoleTest : public ::testing::Test {
 protected:
  // Two objects share the name Enemy so that a bare name and an #index can be told apart. Only the
  // first has a Target, and only the second is turned.
  void SetUp() override {
    a = &World::Current().Create("Enemy");
    b = &World::Current().Create("Enemy");
    helper = &World::Current().Create("NPC Manager");
    a->AddComponent<Target>();
    b->transform().set_eulerAngles({0, -90, 0});
  }
  // For lines that must succeed. A failure is recorded with the line and its error, but the test
  // goes on with whatever value the reply holds.
  Json Value(const std::string& line) {
    ConsoleReply r = console.Execute(line);
    EXPECT_EQ(r.kind, ConsoleReply::Kind::Ok) << line << ": " << r.error;
    return r.value;
  }
  // Makes no check itself, so lines that should fail can go through it.
  ConsoleReply::Kind KindOf(const std::string& line) { return console.Execute(line).kind; }

  // The console is built from this engine, so the engine must be declared first: it is then made
  // before the console and destroyed after it.
  Engine engine;
  Console console{engine, 1.0f / 60};
  GameObject *a = nullptr, *b = nullptr, *helper = nullptr;
};

// A quoted name picks the first match unless #index follows; /Type goes on to a component, and
// .field or [index] into its values. @Type finds an object by its component instead of its name.
TEST_F(ConsoleTest, ReferencesReachObjectsComponentsFieldsAndClassWideValues) {
  EXPECT_EQ(Value("get \"Enemy\"/Target.hits"), 0);
  EXPECT_EQ(Value("get \"Enemy\"#1.eulerAngles"), Json::parse("[0, 270, 0]"));
  // The answer carries the index even for the first match.
  EXPECT_EQ(Value("get @Target"), "Enemy#0");
  EXPECT_EQ(Value("get @Target/Target"), "Enemy#0/Target");
  EXPECT_EQ(Value("get \"NPC Manager\".childCount"), 0);
  Value("set Target::total 12");
  EXPECT_EQ(Target::total, 12);
  Value("set \"Enemy\"/Target.aim [1, 2.5, 3]");
  EXPECT_EQ(Value("get \"Enemy\"/Target.aim.y"), 2.5);
  // Three numbers are enough for a colour; alpha then reads back as 1.
  Value("set \"Enemy\"/Target.tint [1, 0, 0]");
  EXPECT_EQ(Value("get \"Enemy\"/Target.tint"), Json::parse("[1, 0, 0, 1]"));
  // The name in the list is resolved to the object itself, which is why the next line can read on
  // through friends[0] to a field of it.
  Value("set \"Enemy\"/Target.friends [\"NPC Manager\"]");
  EXPECT_EQ(Value("get \"Enemy\"/Target.friends[0].name"), "NPC Manager");
  EXPECT_EQ(Value("get \"Enemy\"/Target.friends.count"), 1);
  EXPECT_EQ(Value("get \"Nobody\".exists"), false);
  EXPECT_EQ(KindOf("get \"Nobody\".position"), ConsoleReply::Kind::Malformed);  // only .exists reads past it
}

// Malformed means the line could not be understood or resolved; Failed means a well-formed check
// did not hold. A script can so tell a typing error from a wrong game state.
TEST_F(ConsoleTest, BadWordsAreMalformedAndFailedExpectsAreFailures) {
  // The last line gives Add one argument where it takes four.
  const char* malformed[] = {"jump", "get \"Enemy\"/NoSuchType", "get \"Enemy\"/Target.nofield",
                             "get NoType::x", "set \"Enemy\"/Target.hits \"many\"", "frames x",
                             "expect \"Enemy\".name ~ 1", "call \"Enemy\"/Target.Add 1"};
  for (const char* line : malformed) EXPECT_EQ(KindOf(line), ConsoleReply::Kind::Malformed) << line;
  EXPECT_THAT(console.Execute("jump").error, ::testing::HasSubstr("help"));
  console.AddCommand("jump", [](Console&, std::string_view) { return ConsoleReply::Value(true); });
  EXPECT_THAT(Value("help"), ::testing::IsSupersetOf({"help", "jump", "spawn", "screenshot", "wait"}));
  EXPECT_EQ(KindOf("help me"), ConsoleReply::Kind::Malformed);
  EXPECT_EQ(KindOf("expect \"Enemy\"/Target.hits == 1"), ConsoleReply::Kind::Failed);
  EXPECT_EQ(KindOf("expect \"Enemy\"/Target.hits <= 0.00001"), ConsoleReply::Kind::Ok);
  // Nothing raises hits here, so until gives up at its limit of 0.5 seconds, 0.5 x 60 = 30 frames.
  EXPECT_EQ(KindOf("until 0.5 \"Enemy\"/Target.hits > 0"), ConsoleReply::Kind::Failed);
  EXPECT_EQ(Value("get frame"), 30);  // until advanced the whole half second
}

TEST_F(ConsoleTest, PrefsExpectComparesTheStoredValue) {
  PrefStore store;  // in memory
  PlayerPrefs::Install(&store);
  Value("prefs set TotalCash int 180");
  EXPECT_EQ(KindOf("prefs expect TotalCash == 180"), ConsoleReply::Kind::Ok);
  EXPECT_EQ(KindOf("prefs expect TotalCash > 180"), ConsoleReply::Kind::Failed);
  // A key that was never set compares as null, so its absence can be expected too.
  EXPECT_EQ(KindOf("prefs expect Missing == null"), ConsoleReply::Kind::Ok);
  EXPECT_EQ(KindOf("prefs expect TotalCash ~ 1"), ConsoleReply::Kind::Malformed);
  EXPECT_EQ(KindOf("prefs expect TotalCash == x"), ConsoleReply::Kind::Malformed);
  // The store is a local, so the installed pointer must be cleared before the store goes out of
  // scope.
  PlayerPrefs::Install(nullptr);
}

TEST_F(ConsoleTest, CallPassesJsonArgumentsAndObjectsAndStartsRoutines) {
  // The parameter's type decides what a quoted word becomes: text for why, the object of that name
  // for who. The sum is 2 + 3, as 3.5 is cut to 3.
  EXPECT_EQ(Value("call \"Enemy\"/Target.Add 2 3.5 \"two words\" \"NPC Manager\""), 5);
  EXPECT_EQ(a->GetComponent<Target>()->lastWhy, "two words:NPC Manager");
  Value("call \"Enemy\"/Target.Blink");
  // Starting the routine runs it up to its first wait at once, so hits goes from 5 to 6 before a
  // frame has passed.
  EXPECT_EQ(a->GetComponent<Target>()->hits, 6);
  EXPECT_EQ(Value("wait 1"), 1.0);  // 60 frames
  EXPECT_EQ(a->GetComponent<Target>()->hits, 7);
}

// What a soak samples: each count follows what the game starts and ends.
TEST_F(ConsoleTest, StatsCountObjectsRoutinesAndTimedCalls) {
  Json before = Value("stats");
  EXPECT_GT(before["residentKiB"].get<long long>(), 0);
  EXPECT_EQ(before["sceneObjects"], 3);
  EXPECT_EQ(before["routines"], 0);
  EXPECT_EQ(before["timedCalls"], 0);
  Value("call \"Enemy\"/Target.Blink");
  // A timed call is counted apart from running routines, so this raises timedCalls and leaves
  // routines at 1.
  a->GetComponent<Target>()->Invoke("Blink", 5);
  World::Current().Create("Extra").AddComponent<Target>();
  Json after = Value("stats");
  EXPECT_EQ(after["routines"], 1);
  EXPECT_EQ(after["timedCalls"], 1);
  EXPECT_EQ(after["sceneObjects"], 4);
  EXPECT_EQ(after["objects"].get<std::size_t>(), before["objects"].get<std::size_t>() + 3);  // object, transform, target
  // The pointer a must not be used after this. Its routine and its pending timed call have to go
  // with it.
  Destroy(*a);
  Value("wait 5");  // a removed component's timed call is dropped when it falls due
  Json gone = Value("stats");
  EXPECT_EQ(gone["routines"], 0);
  EXPECT_EQ(gone["timedCalls"], 0);
  EXPECT_EQ(KindOf("stats now"), ConsoleReply::Kind::Malformed);
}

TEST_F(ConsoleTest, SpawnPlacesACopyOfATemplateAndDestroyWaitsForTheFrameEnd) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run side by side out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("zs-console-" + std::to_string(::getpid()));
  fs::create_directories(root / "prefabs");
  // The stream is a temporary, so the file is written out and closed by the end of this statement,
  // before spawn reads it.
  std::ofstream(root / "prefabs" / "crate.json") << R"({"objects": [{"name": "Crate", "components": [{"type": "Target"}]}]})";
  std::string previous = Assets::Root();
  Assets::SetRoot(root.string());
  // The first three numbers are the position, and the copy's name gains (Clone), which later lines
  // must use.
  EXPECT_EQ(Value("spawn crate 1 0 2 90"), "Crate(Clone)");
  EXPECT_EQ(Value("get \"Crate(Clone)\".position"), Json::parse("[1, 0, 2]"));
  EXPECT_EQ(KindOf("spawn nothing 0 0 0"), ConsoleReply::Kind::Malformed);
  Value("destroy \"Crate(Clone)\"");
  EXPECT_EQ(Value("get \"Crate(Clone)\".exists"), true);
  Value("frames 1");
  EXPECT_EQ(Value("get \"Crate(Clone)\".exists"), false);
  Prefabs::Clear();
  Assets::SetRoot(previous);
  fs::remove_all(root);
}

// NextWord cuts the first word off the view it is given and leaves the rest without the space
// between, so after two calls only 3 remains.
TEST(ConsoleWords, RefsEndAtTheFirstSpaceOutsideQuotes) {
  std::string_view rest = R"("NPC Manager"/NPCRegistry.count == 3)";
  EXPECT_EQ(NextWord(rest), R"("NPC Manager"/NPCRegistry.count)");
  EXPECT_EQ(NextWord(rest), "==");
  EXPECT_EQ(rest, "3");
  std::string error;
  // Comparison has a small tolerance that also reaches into arrays. It is why 1.0 is not less than
  // 1.00001 further down: the two count as equal.
  EXPECT_TRUE(CompareValues(Json::parse("[1, 2.00001, 3]"), "==", Json::parse("[1, 2, 3]"), error));
  EXPECT_TRUE(CompareValues("level 12", "contains", "12", error));
  EXPECT_FALSE(CompareValues(1.0, "<", 1.00001, error));
}


// What probing found: each line once ended the program, hung or answered wrongly.
TEST_F(ConsoleTest, HostileLinesAreClearErrorsThatChangeNothing) {
  // Without a depth limit, a parser that recurses could run out of stack on this.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string manyArgs = [] {
    std::string line = "call \"Enemy\"/Target.Add";
    for (int i = 0; i < 2000; ++i) line += " 1";
    return line;
  }();
  // Several cases lie just past a limit: 1e309 is too large for a double, 1e39 for a float,
  // 4294967296 for 32 bits, and 31 is the last layer accepted.
  const std::string malformed[] = {
      "get \"abc\\",  // a backslash at the end inside quotes
      "get \"Enemy\"#99999999999999999999", "get \"Enemy\".child[99999999999999999999]",
      "load 99999999999999999999999",
      "frames 1e309", "wait 1e309", "until 1e309 frame > 0", "set \"Enemy\"/Target.hits 1e309",
      "expect frame == 1e309", "call \"Enemy\"/Target.Add 1e309 1 \"x\" \"NPC Manager\"", "spawn crate 1e309 0 0",
      "move \"Enemy\" 1e309 0 0", "prefs set K int 1e309", "input axis Move 1e309",
      "frames 1e19", "frames 3 4", "frames -1", "frames 1.5", "frames 1000001", "wait 2147483648",
      "set \"Enemy\"/Target.aim " + deep, "prefs set K string \xff\xfe", "get \"Enemy\xff\"",
      "set timeScale 1e12", "set timeScale -1", "set fixedDeltaTime 0", "set \"Enemy\".layer 4294967296",
      "set \"Enemy\".layer 32", "set \"Enemy\".position [1e39, 0, 0]", "set \"Enemy\"/Target.hits 4294967296",
      "get \"NoSuchObject\"/Target.hits", "get \"NoSuchObject\".child[0]", "prefs set K int 4294967296",
      "prefs set K float 1e39", "seed 4294967296", manyArgs};
  PrefStore store;
  PlayerPrefs::Install(&store);
  for (const std::string& line : malformed) {
    ConsoleReply reply;
    // Messages show only the first 80 bytes, as the deep line alone has over 200000.
    EXPECT_NO_THROW(reply = console.Execute(line)) << line.substr(0, 80);
    EXPECT_EQ(reply.kind, ConsoleReply::Kind::Malformed) << line.substr(0, 80) << ": " << reply.error;
    // The reply must turn into JSON text even when the line held bytes that are not valid UTF-8.
    EXPECT_NO_THROW(reply.ToJsonLine());
  }
  // One look after all the lines: frame 0 shows that none of the frames, wait and until lines ran
  // a part of its time before it was refused.
  EXPECT_EQ(Value("get frame"), 0);
  EXPECT_EQ(Value("get \"Enemy\".layer"), 0);
  EXPECT_EQ(Value("get \"Enemy\".position"), Json::parse("[0, 0, 0]"));
  EXPECT_FALSE(PlayerPrefs::HasKey("K"));
  PlayerPrefs::Install(nullptr);
}

TEST_F(ConsoleTest, SetAnswersTheValueAsStored) {
  struct Case {
    const char* line;
    Json stored;
  };
  // The rename comes last because a bare "Enemy" would then mean the second object, which has no
  // Target.
  for (const Case& c : {Case{"set timeScale 2", 2}, Case{"set fixedDeltaTime 0.5", 0.5},
                        Case{"set \"Enemy\".layer 31", 31}, Case{"set \"Enemy\"/Target.hits 3.0", 3},
                        Case{"set \"Enemy\".name \"Boss\"", "Boss"}})
    EXPECT_EQ(Value(c.line), c.stored) << c.line;
  Value("set timeScale 1");
  Value("set fixedDeltaTime 0.02");
}

TEST_F(ConsoleTest, AHugeTimeScaleStillEndsTheFrame) {
  Value("set fixedDeltaTime 0.0001");
  // At this scale a frame of 1/60 second is about 1.67 seconds of game time, some 16667 steps of
  // 0.0001 if none were left out.
  Value("set timeScale 100");
  EXPECT_EQ(Value("frames 2"), 2);  // at most a bounded number of physics steps each
  Value("set timeScale 1");
  Value("set fixedDeltaTime 0.02");
}

// Feeds a line of 2 MiB, a line with a bad byte and a good one. Each gets its own reply line, in
// order, and the loop ends with 0 when the input does.
TEST_F(ConsoleTest, LinesTooLongOrNotUtf8AreRefusedAndTheRunGoesOn) {
  std::stringstream in;
  in << "get " << std::string(2u << 20, 'x') << "\nget \"\xff\"\nget frame\n";
  std::stringstream out;
  EXPECT_EQ(console.RunInteractive(in, out), 0);
  std::string first, second, third;
  std::getline(out, first);
  std::getline(out, second);
  std::getline(out, third);
  EXPECT_THAT(first, testing::HasSubstr("longer than"));
  EXPECT_THAT(second, testing::HasSubstr("not valid UTF-8"));
  EXPECT_EQ(Json::parse(third)["value"], 0);
}

TEST(ConsoleWords, CallArgumentsSplitInOnePass) {
  std::vector<Json> args;
  std::string error;
  ASSERT_TRUE(ParseCallArgs(R"(1 "two words" [3, "x y"] {"a": [1, 2]} -2.5e3 null)", args, error)) << error;
  EXPECT_EQ(Json(args), Json::parse(R"([1, "two words", [3, "x y"], {"a": [1, 2]}, -2500, null])"));
  for (const char* bad : {"[1, 2", "\"open", "1e309", "{\"a\": }"}) {
    // On the first pass args still holds the six values of the good text.
    args.clear();
    EXPECT_FALSE(ParseCallArgs(bad, args, error)) << bad;
  }
}

TEST_F(ConsoleTest, ScreenshotsReplaceOnlyRegularFilesAndMakeFoldersOnlyInTheDataFolder) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("zs-shots-" + std::to_string(::getpid()));
  fs::path data = root / "data";
  fs::create_directories(data);
  // Relative screenshot paths are taken from the data folder given here.
  Platform platform({data, {}, "UTC"});
  std::ofstream(root / "kept.txt") << "kept";
  fs::create_symlink(root / "kept.txt", data / "link.png");
  // A device, a link, an absolute path that needs new folders outside the data folder, a relative
  // path that climbs out of it, and a folder.
  for (std::string target : {std::string("/dev/null"), std::string("link.png"), (root / "new/dir/x.png").string(),
                             std::string("../escape/x.png"), data.string()})
    EXPECT_EQ(KindOf("screenshot " + target), ConsoleReply::Kind::Malformed) << target;
  // The reply alone does not show that a refused path was left alone, so the device, the link and
  // the two missing folders are looked at as well.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(data / "link.png"));
  EXPECT_FALSE(fs::exists(root / "new"));
  EXPECT_FALSE(fs::exists(root / "escape"));
  // The old file holds 3 bytes, so a size above 3 shows that its content was replaced.
  std::ofstream(data / "old.png") << "old";
  for (const char* made : {"shots/a/b.png", "old.png"}) {
    EXPECT_EQ(KindOf(std::string("screenshot ") + made), ConsoleReply::Kind::Ok) << made;
    EXPECT_GT(fs::file_size(data / made), 3u) << made;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace zs::test
