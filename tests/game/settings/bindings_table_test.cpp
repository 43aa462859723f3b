/*
 * Checks the table that edits a bindings document by action and by column, keyboard and mouse or
 * pad. Each test builds its own copy of one small document; changes go in through Bind and Clear
 * and are read back through Shown, Conflicts and doc.
 */
#include "game/settings/bindings_table.h"

#include <gtest/gtest.h>

namespace game::settings {
namespace {

BindingsTable Table() {
  BindingsTable t;
  t.Reset(zs::Json::parse(R"({"buttons": {"Fire": ["Mouse Left", "Pad RightShoulder"], "Jump": ["Space", "Pad A"],
                                          "Use": ["F", "pad a"], "Reload": ["R"]},
                              "axes": {"Mouse X": [{"source": "Mouse X", "scale": 0.1}]}})"),
          {"Jump", "Fire", "Missing"});
  return t;
}

// "Missing" is in the given order but not in the document, so it is left out; Reload and Use are
// in the document only, and follow by name.
TEST(BindingsTable, ActionsFollowTheGivenOrderThenTheirNames) {
  EXPECT_EQ(Table().actions(), (std::vector<std::string>{"Jump", "Fire", "Reload", "Use"}));
}

TEST(BindingsTable, EachColumnShowsItsOwnSources) {
  struct Case {
    const char* source;
    BindingColumn column;
  } cases[] = {{"Space", BindingColumn::Keys}, {"Mouse Left", BindingColumn::Keys}, {"Pad A", BindingColumn::Pad},
               {"pad Start", BindingColumn::Pad}, {"Pad", BindingColumn::Keys}, {"Paddle", BindingColumn::Keys}};
  // The prefix is "Pad" followed by a space, in either case: "pad Start" is a pad source, while
  // "Pad" alone and "Paddle" count as keys.
  for (const Case& c : cases) EXPECT_EQ(BindingsTable::ColumnOf(c.source), c.column) << c.source;
  BindingsTable t = Table();
  EXPECT_EQ(t.Shown("Fire", BindingColumn::Keys), "Mouse Left");
  EXPECT_EQ(t.Shown("Fire", BindingColumn::Pad), "Pad RightShoulder");
  EXPECT_EQ(t.Shown("Reload", BindingColumn::Pad), "");
}

TEST(BindingsTable, RebindingAndClearingTouchOnlyThatColumnAndKeepTheAxes) {
  BindingsTable t = Table();
  ASSERT_TRUE(t.Bind("Jump", BindingColumn::Keys, "K"));
  EXPECT_EQ(t.Shown("Jump", BindingColumn::Keys), "K");
  EXPECT_EQ(t.Shown("Jump", BindingColumn::Pad), "Pad A");
  ASSERT_TRUE(t.Clear("Jump", BindingColumn::Pad));
  EXPECT_EQ(t.Shown("Jump", BindingColumn::Pad), "");
  EXPECT_EQ(t.Shown("Jump", BindingColumn::Keys), "K");
  EXPECT_FALSE(t.Bind("Fly", BindingColumn::Keys, "X"));
  EXPECT_EQ(t.doc()["axes"]["Mouse X"][0]["scale"], 0.1);
}

TEST(BindingsTable, OneSourceOnTwoActionsIsAConflictOnBothWhateverItsCase) {
  BindingsTable t = Table();
  // "Pad A" (Jump) and "pad a" (Use) are the same button.
  EXPECT_EQ(t.Conflicts("Jump", BindingColumn::Pad), (std::vector<std::string>{"Pad A"}));
  EXPECT_EQ(t.Conflicts("Use", BindingColumn::Pad), (std::vector<std::string>{"pad a"}));
  EXPECT_TRUE(t.Conflicts("Jump", BindingColumn::Keys).empty());
  t.Bind("Reload", BindingColumn::Keys, "F");
  EXPECT_EQ(t.Conflicts("Use", BindingColumn::Keys), (std::vector<std::string>{"F"}));
  // A conflict depends on the sources bound at the moment: once Use gives up "pad a", Jump's "Pad
  // A" stands alone.
  t.Clear("Use", BindingColumn::Pad);
  EXPECT_TRUE(t.Conflicts("Jump", BindingColumn::Pad).empty());
}

}  // namespace
}  // namespace game::settings
