#include "engine/automation/console.h"

#include "engine/core/assets.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/scene_file.h"
#include "tests/support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zs::test {
namespace {

class Target : public Behaviour {
  ZS_COMPONENT(Target)
  int hits = 0;
  Vector3 aim{0, 0, 0};
  Color tint;
  std::vector<Ref<GameObject>> friends;
  static inline int total = 0;
  int Add(int a, float b, std::string why, GameObject* who) {
    hits += a + static_cast<int>(b);
    lastWhy = why + (who ? ":" + who->name : "");
    return hits;
  }
  Routine Blink() {
    for (;;) {
      ++hits;
      co_await WaitForSeconds(1);
    }
  }
  std::string lastWhy;
  BOOST_DESCRIBE_CLASS(Target, (), (hits, aim, tint, friends, total, Add, Blink, lastWhy), (), ())
};
ZS_REGISTER_COMPONENT(Target)

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = new GameObject("Enemy");
    b = new GameObject("Enemy");
    helper = new GameObject("NPC Manager");
    a->AddComponent<Target>();
    b->transform().set_eulerAngles({0, -90, 0});
  }
  Json Value(const std::string& line) {
    ConsoleReply r = console.Execute(line);
    EXPECT_EQ(r.kind, ConsoleReply::Kind::Ok) << line << ": " << r.error;
    return r.value;
  }
  ConsoleReply::Kind KindOf(const std::string& line) { return console.Execute(line).kind; }

  Engine engine;
  Console console{engine, 1.0f / 60};
  GameObject *a = nullptr, *b = nullptr, *helper = nullptr;
};

TEST_F(ConsoleTest, ReferencesReachObjectsComponentsFieldsAndClassWideValues) {
  EXPECT_EQ(Value("get \"Enemy\"/Target.hits"), 0);
  EXPECT_EQ(Value("get \"Enemy\"#1.eulerAngles"), Json::parse("[0, 270, 0]"));
  EXPECT_EQ(Value("get @Target"), "Enemy#0");
  EXPECT_EQ(Value("get @Target/Target"), "Enemy#0/Target");
  EXPECT_EQ(Value("get \"NPC Manager\".childCount"), 0);
  Value("set Target::total 12");
  EXPECT_EQ(Target::total, 12);
  Value("set \"Enemy\"/Target.aim [1, 2.5, 3]");
  EXPECT_EQ(Value("get \"Enemy\"/Target.aim.y"), 2.5);
  Value("set \"Enemy\"/Target.tint [1, 0, 0]");
  EXPECT_EQ(Value("get \"Enemy\"/Target.tint"), Json::parse("[1, 0, 0, 1]"));
  Value("set \"Enemy\"/Target.friends [\"NPC Manager\"]");
  EXPECT_EQ(Value("get \"Enemy\"/Target.friends[0].name"), "NPC Manager");
  EXPECT_EQ(Value("get \"Enemy\"/Target.friends.count"), 1);
  EXPECT_EQ(Value("get \"Nobody\".exists"), false);
  EXPECT_EQ(KindOf("get \"Nobody\".position"), ConsoleReply::Kind::Malformed);  // only .exists reads past it
}

TEST_F(ConsoleTest, BadWordsAreMalformedAndFailedExpectsAreFailures) {
  const char* malformed[] = {"jump", "get \"Enemy\"/NoSuchType", "get \"Enemy\"/Target.nofield",
                             "get NoType::x", "set \"Enemy\"/Target.hits \"many\"", "frames x",
                             "expect \"Enemy\".name ~ 1", "call \"Enemy\"/Target.Add 1"};
  for (const char* line : malformed) EXPECT_EQ(KindOf(line), ConsoleReply::Kind::Malformed) << line;
  EXPECT_EQ(KindOf("expect \"Enemy\"/Target.hits == 1"), ConsoleReply::Kind::Failed);
  EXPECT_EQ(KindOf("expect \"Enemy\"/Target.hits <= 0.00001"), ConsoleReply::Kind::Ok);
  EXPECT_EQ(KindOf("until 0.5 \"Enemy\"/Target.hits > 0"), ConsoleReply::Kind::Failed);
  EXPECT_EQ(Value("get frame"), 30);  // until advanced the whole half second
}

TEST_F(ConsoleTest, PrefsExpectComparesTheStoredValue) {
  PrefStore store;  // in memory
  PlayerPrefs::Install(&store);
  Value("prefs set TotalCash int 180");
  EXPECT_EQ(KindOf("prefs expect TotalCash == 180"), ConsoleReply::Kind::Ok);
  EXPECT_EQ(KindOf("prefs expect TotalCash > 180"), ConsoleReply::Kind::Failed);
  EXPECT_EQ(KindOf("prefs expect Missing == null"), ConsoleReply::Kind::Ok);
  EXPECT_EQ(KindOf("prefs expect TotalCash ~ 1"), ConsoleReply::Kind::Malformed);
  EXPECT_EQ(KindOf("prefs expect TotalCash == x"), ConsoleReply::Kind::Malformed);
  PlayerPrefs::Install(nullptr);
}

TEST_F(ConsoleTest, CallPassesJsonArgumentsAndObjectsAndStartsRoutines) {
  EXPECT_EQ(Value("call \"Enemy\"/Target.Add 2 3.5 \"two words\" \"NPC Manager\""), 5);
  EXPECT_EQ(a->GetComponent<Target>()->lastWhy, "two words:NPC Manager");
  Value("call \"Enemy\"/Target.Blink");
  EXPECT_EQ(a->GetComponent<Target>()->hits, 6);
  EXPECT_EQ(Value("wait 1"), 1.0);  // 60 frames
  EXPECT_EQ(a->GetComponent<Target>()->hits, 7);
}

TEST_F(ConsoleTest, SpawnPlacesACopyOfATemplateAndDestroyWaitsForTheFrameEnd) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("zs-console-" + std::to_string(::getpid()));
  fs::create_directories(root / "prefabs");
  std::ofstream(root / "prefabs" / "crate.json") << R"({"objects": [{"name": "Crate", "components": [{"type": "Target"}]}]})";
  std::string previous = Assets::Root();
  Assets::SetRoot(root.string());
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

TEST(ConsoleWords, RefsEndAtTheFirstSpaceOutsideQuotes) {
  std::string_view rest = R"("NPC Manager"/NPCRegistry.count == 3)";
  EXPECT_EQ(NextWord(rest), R"("NPC Manager"/NPCRegistry.count)");
  EXPECT_EQ(NextWord(rest), "==");
  EXPECT_EQ(rest, "3");
  std::string error;
  EXPECT_TRUE(CompareValues(Json::parse("[1, 2.00001, 3]"), "==", Json::parse("[1, 2, 3]"), error));
  EXPECT_TRUE(CompareValues("level 12", "contains", "12", error));
  EXPECT_FALSE(CompareValues(1.0, "<", 1.00001, error));
}

}  // namespace
}  // namespace zs::test
