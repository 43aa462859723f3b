#include "game/flow/daily_bonus.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/flow/claim_time.h"
#include "game/flow/time_management.h"
#include "tests/game/flow/flow_fixture.h"

#include <fmt/format.h>

namespace game::test {
namespace {

constexpr claim_time::Ticks kHour = 60 * claim_time::kTicksPerMinute;

// The stored text of a claim at a local time "YYYY-MM-DDTHH:MM:SS".
std::string Stamp(const char* localTime) {
  return claim_time::Encode(*zs::DeviceClock::FromLocal(*zs::DeviceClock::ParseLocal(localTime)));
}

// One entry of the series: a claim button with its own image, an active and
// an inactive child image, and the amount label.
std::string Entry(int i) {
  return fmt::format(R"({{"name": "Day{0}", "components": [{{"type": "Image"}}, {{"type": "Button"}}], "children": [
      {{"name": "Day{0}Icon", "components": [{{"type": "Image"}}]}},
      {{"name": "Day{0}Glow", "active": false, "components": [{{"type": "Image"}}]}},
      {{"name": "Day{0}Amount", "components": [{{"type": "Text"}}]}}]}})",
                     i);
}

// A series of three days: 100 cash, a gold entry of 5, 300 cash.
std::string BonusScene(bool withTimer = true) {
  return fmt::format(R"({{"objects": [
    {}
    {{"name": "Bonus", "components": [{{"type": "DailyBonus", "fields": {{
       "dailyBonusUIObject": "Bonus/Panel",
       "dailyBonuses": [
         {{"bonusType": "Cash", "bonusAmount": 100, "bonusAmountText": "Bonus/Panel/Day0/Day0Amount", "bonusButton": "Bonus/Panel/Day0"}},
         {{"bonusType": "Gold", "bonusAmount": 5, "bonusAmountText": "Bonus/Panel/Day1/Day1Amount", "bonusButton": "Bonus/Panel/Day1"}},
         {{"bonusType": "Cash", "bonusAmount": 300, "bonusAmountText": "Bonus/Panel/Day2/Day2Amount", "bonusButton": "Bonus/Panel/Day2"}}]}}}}],
     "children": [{{"name": "Panel", "active": false, "children": [{}, {}, {}]}}]}}]}})",
                     withTimer ? R"({"name": "Timer", "components": [{"type": "TimeManagement"}]},)" : "", Entry(0),
                     Entry(1), Entry(2));
}

class DailyBonusTest : public FlowTest {
 protected:
  // Starts the program (again) at a local time and opens the menu with the bonus.
  void RunAt(const char* localTime, bool quitCleanly = true) {
    if (started_) Restart(quitCleanly);
    started_ = true;
    clock().SetLocal(localTime);
    Load(BonusScene());
  }
  DailyBonus& bonus() { return Get<DailyBonus>("Bonus"); }
  bool Offered() { return Shown("Panel"); }
  // The offered entry, or -1 unless exactly one entry is usable.
  int OfferedEntry() {
    int offered = -1, count = 0;
    for (int i = 0; i < 3; ++i)
      if (Get<zs::Button>("Day" + std::to_string(i)).interactable()) offered = i, ++count;
    return Offered() && count == 1 ? offered : -1;
  }
  void Claim() { bonus().GiveBonus(bonus().currentBonus); }

 private:
  bool started_ = false;
};

TEST_F(DailyBonusTest, TheFirstRunOffersBonusZeroOneSecondLaterBrightAndTheOthersDimmed) {
  RunAt("2026-03-01T10:00:00");
  Wait(0.95f);
  EXPECT_FALSE(Offered());
  Wait(0.05f);
  ASSERT_EQ(OfferedEntry(), 0);
  EXPECT_EQ(Get<zs::Image>("Day0").color, (zs::Color{1, 1, 1, 1}));
  EXPECT_EQ(Get<zs::Image>("Day0Icon").color, (zs::Color{1, 1, 1, 1}));
  for (const char* dimmed : {"Day1", "Day1Icon", "Day2", "Day2Icon"})
    EXPECT_EQ(Get<zs::Image>(dimmed).color, (zs::Color{0, 0, 0, 0.67f})) << dimmed;
  EXPECT_EQ(Get<zs::Image>("Day1Glow").color, zs::Color::white());  // inactive images keep theirs
}

TEST_F(DailyBonusTest, AClaimPaysCashPrefStampsTheTimeAndBlocksTheRestOfTheRun) {
  RunAt("2026-03-01T10:00:00");
  SetPref("TotalCash", 40);
  Wait(1);
  Claim();
  EXPECT_EQ(Pref("CashPref"), 100);
  EXPECT_EQ(Pref("TotalCash"), 40);
  EXPECT_FALSE(Offered());
  EXPECT_FALSE(Get<zs::Button>("Day0").interactable());
  EXPECT_EQ(Pref("DAILY_BONUS_NUMBER_"), 1);
  EXPECT_EQ(Pref("DONT_SHOW_AGAIN_"), 0);
  std::string stamp = zs::PlayerPrefs::GetString("DAILY_BONUS_LAST_TIME_");
  EXPECT_EQ(stamp, claim_time::Encode(clock().NowUtc()));
  EXPECT_EQ(stamp.front(), '-');

  clock().Advance(30 * 3600);
  Load(BonusScene());  // the menu again in the same run
  Wait(2);
  EXPECT_FALSE(Offered());
}

TEST_F(DailyBonusTest, LaterRunsContinueRestartOrWaitByTheTimeSinceTheClaim) {
  struct Case {
    const char* next;   // the next run's local time; the claim was at 2026-03-01T10:00:00
    int offeredAt1s;    // -1: nothing
    int offeredAt2s;
    int number;         // "DAILY_BONUS_NUMBER_" after the check
  };
  for (Case c : {Case{"2026-03-02T16:00:00", 1, 1, 1},     // 30 h: whole days 1
                 Case{"2026-03-03T12:30:00", -1, 0, 0},    // 50 h 30 min: reset, bonus 0 a second later
                 Case{"2026-03-01T15:30:00", -1, 0, 0},    // 5 h 30 min: reset
                 Case{"2026-03-04T10:01:00", -1, -1, 1}})  // 3 days and 1 minute: minutes part 1, nothing
  {
    SCOPED_TRACE(c.next);
    RunAt("2026-03-01T10:00:00");
    Wait(1);
    Claim();
    RunAt(c.next);
    Wait(1);
    EXPECT_EQ(OfferedEntry(), c.offeredAt1s);
    Wait(1);
    EXPECT_EQ(OfferedEntry(), c.offeredAt2s);
    EXPECT_EQ(Pref("DAILY_BONUS_NUMBER_"), c.number);
    EXPECT_EQ(zs::PlayerPrefs::HasKey("DAILY_BONUS_LAST_TIME_"), c.offeredAt2s != 0);
    zs::PlayerPrefs::DeleteAll();
  }
}

TEST_F(DailyBonusTest, TheTimerMeasuresLocalTimeSinceTheClaimAndSurvivesSceneLoads) {
  RunAt("2026-03-01T10:00:00");
  Wait(1);
  Claim();
  RunAt("2026-03-02T16:20:00");
  TimeManagement* timer = TimeManagement::instance.get();
  ASSERT_NE(timer, nullptr);
  // The claim came 1 s into the first run.
  EXPECT_EQ(timer->bonusTimeDifference, 30 * kHour + 20 * claim_time::kTicksPerMinute - claim_time::kTicksPerSecond);
  EXPECT_TRUE(timer->gameObject().keptAcrossLoads());
  Load(R"({"objects": [{"name": "Elsewhere"}]})");
  EXPECT_EQ(TimeManagement::instance.get(), timer);
  // Each visit to the menu brings a timer; only the newest is kept, or a long run gathers one per visit.
  Load(BonusScene());
  Load(BonusScene());
  Frames(1);
  int timers = 0;
  zs::World::Current().FindFirst([&](zs::GameObject& go) {
    timers += go.GetComponent<TimeManagement>() != nullptr;
    return false;
  });
  EXPECT_EQ(timers, 1);
  EXPECT_NE(TimeManagement::instance.get(), timer);
}

TEST_F(DailyBonusTest, AGoldEntryPaysNothingButAdvancesTheSeries) {
  RunAt("2026-03-01T10:00:00");
  Wait(1);
  Claim();
  RunAt("2026-03-02T10:30:00");
  Wait(1);
  ASSERT_EQ(OfferedEntry(), 1);
  Claim();
  EXPECT_EQ(Pref("CashPref"), 100);
  EXPECT_EQ(Pref("DAILY_BONUS_NUMBER_"), 2);
}

TEST_F(DailyBonusTest, AfterTheLastEntryTheSeriesStartsOverAtBonusZero) {
  SetPref("DAILY_BONUS_NUMBER_", 2);
  zs::PlayerPrefs::SetString("DAILY_BONUS_LAST_TIME_", Stamp("2026-02-28T09:00:00"));
  RunAt("2026-03-01T10:00:00");
  Wait(1);
  ASSERT_EQ(OfferedEntry(), 2);
  Claim();
  EXPECT_EQ(Pref("CashPref"), 300);
  EXPECT_FALSE(zs::PlayerPrefs::HasKey("DAILY_BONUS_LAST_TIME_"));
  EXPECT_EQ(Pref("DAILY_BONUS_NUMBER_"), 0);
  RunAt("2026-03-02T10:30:00");
  Wait(1);
  EXPECT_EQ(OfferedEntry(), 0);
  Claim();
  RunAt("2026-03-03T11:00:00");
  Wait(1);
  EXPECT_EQ(OfferedEntry(), 1);  // a usable button every day
}

TEST_F(DailyBonusTest, AStoredNumberPastTheSeriesOffersBonusZero) {
  zs::test::QuietLog quiet;
  RunAt("2026-03-01T10:00:00");
  Wait(1);
  Claim();
  SetPref("DAILY_BONUS_NUMBER_", 3);  // as an earlier version left it after the last entry
  RunAt("2026-03-02T11:00:00");
  Wait(1);
  EXPECT_EQ(OfferedEntry(), 0);
  EXPECT_EQ(Pref("DAILY_BONUS_NUMBER_"), 0);
}

TEST_F(DailyBonusTest, AnUnreadableStampCountsAsNoClaim) {
  zs::test::QuietLog quiet;
  for (const char* stamp : {"yesterday", "99999999999999999999", "-5764607523034234881", "4611686018427387903"}) {
    SCOPED_TRACE(stamp);
    RunAt("2026-03-01T10:00:00");
    zs::PlayerPrefs::SetString("DAILY_BONUS_LAST_TIME_", stamp);
    TimeManagement::instance->GetTheTimeDifference();
    EXPECT_EQ(TimeManagement::instance->bonusTimeDifference, 0);
    Wait(1);
    EXPECT_EQ(OfferedEntry(), 0);
    Claim();
    EXPECT_EQ(zs::PlayerPrefs::GetString("DAILY_BONUS_LAST_TIME_"), claim_time::Encode(clock().NowUtc()));
    zs::PlayerPrefs::DeleteAll();
  }
}

TEST_F(DailyBonusTest, ACheckWithoutATimerSeesAZeroSpan) {
  clock().SetLocal("2026-03-01T10:00:00");
  zs::PlayerPrefs::SetString("DAILY_BONUS_LAST_TIME_", Stamp("2026-02-28T04:00:00"));
  Load(BonusScene(false));
  Wait(2);
  EXPECT_FALSE(Offered());
}

TEST_F(DailyBonusTest, ClaimsOutsideTheSeriesDoNothing) {
  RunAt("2026-03-01T10:00:00");
  Wait(1);
  for (int id : {-1, 3, 100}) bonus().GiveBonus(id);
  EXPECT_TRUE(Offered());
  EXPECT_EQ(Pref("CashPref"), 0);
  EXPECT_FALSE(zs::PlayerPrefs::HasKey("DAILY_BONUS_LAST_TIME_"));
  EXPECT_EQ(Pref("DONT_SHOW_AGAIN_"), 1);
}

TEST_F(DailyBonusTest, ARunThatEndedWithoutQuittingDoesNotBlockTheNextRun) {
  RunAt("2026-03-01T10:00:00");
  Wait(1);
  Claim();
  RunAt("2026-03-02T12:00:00", /*quitCleanly=*/false);
  Wait(1);
  EXPECT_EQ(OfferedEntry(), 1);
}

TEST_F(DailyBonusTest, QuittingAllowsTheCheckAgain) {
  RunAt("2026-03-01T10:00:00");
  Wait(1);
  Claim();
  engine().RunQuitCallbacks();
  EXPECT_EQ(Pref("DONT_SHOW_AGAIN_"), 1);
}

}  // namespace
}  // namespace game::test
