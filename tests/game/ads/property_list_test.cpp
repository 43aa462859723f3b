/*
 * Pins down how ReadPropertyList pairs keys with values. It scans the text and does not parse XML,
 * so input without markup gives an empty map, and leftover markup can end up inside a key.
 */
#include "game/ads/property_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using Map = std::map<std::string, std::string>;

// Several rows fix results that an XML parser would not give: a key Z after </dict> still counts
// and reads empty, and a last key without a value comes out as "B</dict>".
TEST(PropertyList, ReadsTheDocumentsAsATextScan) {
  struct Case {
    const char* name;
    const char* text;
    Map expected;
  } cases[] = {
      {"string and integer before the end",
       "<plist><dict><key>A</key><string>x</string><key>B</key><integer>5</integer></dict></plist>",
       {{"A", "x"}, {"B", "5"}}},
      {"white space is trimmed",
       "<dict>\n  <key> CanshowCustomPopup </key>\n  <string>\n YES </string>\n  <key>Game1Url</key>\n"
       "  <string>https://a.test/1</string>\n</dict>",
       {{"CanshowCustomPopup", "YES"}, {"Game1Url", "https://a.test/1"}}},
      {"an empty value elsewhere is an empty text",
       "<dict><key>A</key><string></string><key>B</key><string>b</string></dict>", {{"A", ""}, {"B", "b"}}},
      {"an empty value before the end adds none: its key reads empty",
       "<dict><key>A</key><string>a</string><key>B</key><string></string></dict>", {{"A", "a"}, {"B", ""}}},
      {"markup after the last value is dropped",
       "<dict><key>A</key><string>a</string></dict><key>Z</key>", {{"A", "a"}, {"Z", ""}}},
      {"a repeated key keeps its later value",
       "<dict><key>A</key><string>1</string><key>A</key><string>2</string></dict>", {{"A", "2"}}},
      {"keys without values read empty; a key piece keeps other markup",
       "<dict><key>A</key><key>B</key></dict>", {{"A", ""}, {"B</dict>", ""}}},
      {"no markup at all", "garbage \x01\x02", {}},
      {"empty", "", {}},
  };
  // Whole maps are compared, so an extra key fails a row just as a wrong value does.
  for (const Case& c : cases) EXPECT_EQ(ReadPropertyList(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace game
