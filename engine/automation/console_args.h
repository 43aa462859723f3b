#pragma once
// Reading the words of a console line. Every reader checks its range and
// reports a failure instead of throwing, so that no line can end the program.

#include "engine/scene/type_info.h"

#include <string>
#include <string_view>
#include <vector>

namespace zs {

// One command advances at most this many frames (4.6 hours of game time at 1/60 s).
inline constexpr long long kMaxFramesPerCommand = 1'000'000;

std::string_view Trim(std::string_view s);
// Splits off the first word: up to the first space outside double quotes.
std::string_view NextWord(std::string_view& rest);

// One JSON value (the whole text), within the nesting limit.
bool ParseJsonArg(std::string_view text, Json& out, std::string& error);
// A finite number.
bool ParseNumberArg(std::string_view word, double& out);
// A whole number from 0 to max (3, 3.0 and 3e2 are whole; 3.5 is not).
bool ParseCountArg(std::string_view word, long long max, long long& out);
// KEY and TEXT: a JSON string, or a bare word. False for a quoted word that does not read.
bool ParseTextArg(std::string_view word, std::string& out);
// Arguments of `call`: JSON values separated by spaces.
bool ParseCallArgs(std::string_view rest, std::vector<Json>& out, std::string& error);

// JSON as a reply shows it: bytes that are not UTF-8 replaced, never a throw.
std::string DumpJson(const Json& value);

}  // namespace zs
