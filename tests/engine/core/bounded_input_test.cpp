/*
 * Checks the guards that outside text passes before the engine uses it: a file reader with a size
 * limit, a JSON parser with a depth limit, a quick JSON reader, and checks for UTF-8 and for
 * numbers that fit 32 bits. Tables pair inputs with the expected outcome; where a case has an
 * error field, null means the input must be accepted. The quick reader is held against nlohmann's
 * parser, value by value and type by type.
 */
#include "engine/core/bounded_input.h"
#include "engine/core/json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zs::test {
namespace {

namespace fs = std::filesystem;

TEST(BoundedInput, OnlyRegularFilesUnderTheLimitAreRead) {
  fs::path dir = fs::temp_directory_path() / ("zs-bounded-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "small.json") << "{}";
  std::ofstream(dir / "big.json") << std::string(2000, ' ');
  ::mkfifo((dir / "pipe").c_str(), 0600);
  // Reading through this link would never reach an end, so the reader must judge what the link
  // leads to and not the link.
  fs::create_symlink("/dev/zero", dir / "zero.json");
  struct Case {
    fs::path path;
    std::size_t limit;
    const char* error;  // null: read
  };
  // Opening a pipe for reading normally waits for a writer, so the pipe case would hang if its
  // type were not found out first. The big file has 2000 bytes against a limit of 1000.
  for (const Case& c : {Case{dir / "small.json", 100, nullptr}, Case{dir / "big.json", 1000, "larger than 1000 bytes"},
                        Case{"/dev/zero", 1000, "not a regular file"}, Case{dir / "zero.json", 1000, "not a regular file"},
                        Case{dir / "pipe", 1000, "not a regular file"}, Case{dir, 1000, "not a regular file"},
                        Case{dir / "missing", 1000, "No such file"}}) {
    std::string text, error;
    EXPECT_EQ(ReadBoundedFile(c.path, text, error, c.limit), c.error == nullptr) << c.path;
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
  }
  fs::remove_all(dir);
}

TEST(BoundedInput, JsonNestsOnlyToTheLimitAndErrorsQuoteNoText) {
  struct Case {
    std::string text;
    bool comments;
    const char* error;  // null: parses
  };
  // The limit is inclusive: 128 levels parse and 129 do not. The 500000 brackets are never closed,
  // so the depth error has to come before the parser meets the end of the text.
  const Case cases[] = {
      {std::string(128, '[') + std::string(128, ']'), false, nullptr},
      {std::string(129, '[') + std::string(129, ']'), false, "nested deeper than 128"},
      {std::string(500000, '['), true, "nested deeper than 128"},
      {R"({"a": "[[[[", "b": "\"{{{"})", false, nullptr},  // brackets in strings do not count
      {"// [[[[\n{\"a\": 1} /* {{{ */", true, nullptr},
      {R"({"password": hunter2})", false, "line 1, column"},
      {"[1e309]", false, "a number out of range"},
      {"[1] [2]", false, "line 1"},
  };
  for (const Case& c : cases) {
    nlohmann::json out;
    std::string error;
    EXPECT_EQ(ParseJsonText(c.text, out, error, {.comments = c.comments}), c.error == nullptr) << c.text.substr(0, 40);
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // An error gives the place, as line and column, and must not copy the text, which may be a
    // password as in one of the cases.
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
  }
}

// The quick reader either reads a text to exactly the value the library
// reads (types of numbers included) or declines it; it never takes a text the
// library refuses.
TEST(BoundedInput, QuickReaderAgreesWithTheLibraryOrDeclines) {
  using nlohmann::json;
  // The integers stand at the edges where the stored type changes: 18446744073709551615 still fits
  // an unsigned 64-bit number, and one more becomes a double.
  const std::string valid[] = {
      R"({"objects": [{"name": "Camera", "position": [1.5, -2, 0], "components": []}]})",
      " \t\r\n[true, false, null, {}, [], \"\"] \n",
      R"({"a": 1, "a": 2})",  // the last of a repeated key
      R"([0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
      R"([0.5, -0.0, 1e3, 1E-3, 2.5e+2, 1.7976931348623157e308, 3.4e38])",
      R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20ac", "\ud83d\ude00", "caf)" "\xc3\xa9" R"(", "\u0000"])",
      "42", "\"alone\"", "null",
      std::string(128, '[') + std::string(128, ']'),
  };
  for (const std::string& text : valid) {
    json quick;
    ASSERT_TRUE(ReadWellFormedJson(text, quick, kMaxJsonDepth)) << text;
    json library = json::parse(text);
    EXPECT_EQ(quick.dump(), library.dump()) << text;
    // The dumped text shows 7 alike whether it is stored signed or unsigned, so types are compared
    // leaf by leaf under their flattened paths.
    json quickLeaves = quick.flatten(), libraryLeaves = library.flatten();
    for (const auto& [path, value] : libraryLeaves.items())
      EXPECT_EQ(quickLeaves[path].type(), value.type()) << text << " at " << path;
  }
  // Declining does not mean the text is bad: the library accepts one that starts with a byte order
  // mark. The text with a zero byte is given its length, 7, or the string would end at that byte.
  const std::string declined[] = {
      "", " ", "[1,]", "{\"a\":1,}", "[1 2]", "{\"a\" 1}", "{a: 1}", "[01]", "[1.]", "[.5]", "[+1]", "[1e]", "[-]",
      "[1e309]", "[tru]", "[nul]", "[\"open", "[\"tab\there\"]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\ud83d\"]",
      "[\"\\ude00\"]", "[\"\\ud83d\\u0041\"]", "[\"\xff\"]", "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]", "[1] [2]",
      "{\"a\": 1} x", std::string("[\"a\0b\"]", 7), "// note\n{}", "\xef\xbb\xbf{}",
      std::string(129, '[') + std::string(129, ']'),
  };
  for (const std::string& text : declined) {
    // A declined text must leave the output as it was, so a half-read value never gets out.
    json quick = "untouched";
    EXPECT_FALSE(ReadWellFormedJson(text, quick, kMaxJsonDepth)) << text;
    EXPECT_EQ(quick, "untouched") << text;
  }
}

TEST(BoundedInput, Utf8AndNumberRanges) {
  for (const char* good : {"", "plain", "caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) EXPECT_TRUE(IsValidUtf8(good)) << good;
  for (const char* bad : {"\xff\xfe", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  using nlohmann::json;
  for (const char* text : {"0", "-2147483648", "2147483647"}) EXPECT_TRUE(IsInt32(json::parse(text))) << text;
  // The first three are out of range, 2147483648 by just one; the last two have the wrong type,
  // even though the string holds a small number.
  for (const char* text : {"2147483648", "-2147483649", "18446744073709551615", "1.5", "\"1\""})
    EXPECT_FALSE(IsInt32(json::parse(text))) << text;
  // The largest float is about 3.4028e38, so this value just fits.
  EXPECT_TRUE(IsFloat32(json::parse("3.4e38")));
  EXPECT_FALSE(IsFloat32(json::parse("1e39")));
}

}  // namespace
}  // namespace zs::test
