/*
 * Runs text commands against the engine, one per line. The constructor has each command group
 * register its words, and Execute looks up a line's first word and hands the rest to its handler.
 * RunInteractive answers each command with a line of JSON and carries on after errors, while
 * RunScript stops at the first reply that is not Ok and tells the outcome by its exit code. Both
 * read through a bounded line reader and run the engine's quit callbacks before returning.
 */
#include "engine/automation/console.h"

#include "engine/automation/console_args.h"
#include "engine/core/bounded_input.h"

#include <cmath>
#include <exception>

namespace zs {
namespace {

// A longer line is refused whole: a value that large is no test's.
constexpr std::size_t kMaxLineBytes = 1u << 20;

bool IsCompareOp(std::string_view op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "contains";
}

// Numbers match within 1e-4, also inside nested lists: [1.00005, 2] equals [1, 2]. Anything else,
// objects and the numbers in them included, must match exactly.
bool NearlyEqual(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!NearlyEqual(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

enum class LineRead { Line, TooLong, End };

// std::getline without a bound grows without end on a stream with no newline (/dev/zero).
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  bool tooLong = false;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
    // Past the limit the bytes are still consumed but not kept; otherwise the rest of a long line
    // would be read as the next command.
    if (line.size() < kMaxLineBytes)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  if (tooLong) return LineRead::TooLong;
  // A last line without a newline still counts as a line.
  return line.empty() ? LineRead::End : LineRead::Line;
}

ConsoleReply ExecuteRead(Console& console, LineRead read, const std::string& line) {
  // `line` holds only the first part of such a line, which must not run as a command.
  if (read == LineRead::TooLong)
    return ConsoleReply::Bad("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
  return console.Execute(line);
}

}  // namespace

// False means either that the comparison does not hold or that it cannot be made; only the second
// sets `error`. It is not cleared here, so pass it in empty.
bool CompareValues(const Json& actual, std::string_view op, const Json& expected, std::string& error) {
  if (!IsCompareOp(op)) {
    error = "unknown comparison '" + std::string(op) + "'";
    return false;
  }
  if (op == "==") return NearlyEqual(actual, expected);
  if (op == "!=") return !NearlyEqual(actual, expected);
  if (op == "contains") {
    if (actual.is_string() && expected.is_string())
      return actual.get<std::string>().find(expected.get<std::string>()) != std::string::npos;
    if (actual.is_array()) {
      for (const Json& e : actual)
        if (NearlyEqual(e, expected)) return true;
      return false;
    }
    error = "contains needs a string or a list";
    return false;
  }
  if (!actual.is_number() || !expected.is_number()) {
    error = std::string(op) + " compares numbers only";
    return false;
  }
  // The tolerance agrees with ==: 0.99995 against 1 counts as equal, so < is false and <= is true.
  double a = actual.get<double>(), b = expected.get<double>();
  if (op == "<") return a < b - 1e-4;
  if (op == "<=") return a <= b + 1e-4;
  if (op == ">") return a > b + 1e-4;
  return a >= b - 1e-4;  // ">="
}

std::string ConsoleReply::ToJsonLine() const {
  Json j;
  if (kind == Kind::Ok) {
    j["ok"] = true;
    j["value"] = value;
  } else {
    j["ok"] = false;
    j["error"] = error;
  }
  // No indent keeps the reply on one line, and invalid UTF-8 in a value is replaced where dump
  // would otherwise throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AddFrameCommands(Console& console);
void AddObjectCommands(Console& console);
void AddInputCommands(Console& console);
void AddPlatformCommands(Console& console);
void AddAdCommands(Console& console);
void AddScreenCommands(Console& console);
void AddStatsCommands(Console& console);

Console::Console(Engine& engine, float frameSeconds) : engine_(engine), frameSeconds_(frameSeconds) {
  AddFrameCommands(*this);
  AddObjectCommands(*this);
  AddInputCommands(*this);
  AddPlatformCommands(*this);
  AddAdCommands(*this);
  AddScreenCommands(*this);
  AddStatsCommands(*this);
  // The command words, including those the game adds later; a script prints them as `print` would.
  AddCommand("help", [](Console& c, std::string_view rest) {
    if (!rest.empty()) return ConsoleReply::Bad("help takes no argument");
    Json words = Json::array();
    for (const auto& [word, handler] : c.commands_) words.push_back(word);
    if (c.printTo) *c.printTo << DumpJson(words) << '\n' << std::flush;
    return ConsoleReply::Value(std::move(words));
  });
}

// Stops early once a frame has requested quitting; zero or a negative count runs nothing.
void Console::AdvanceFrames(long long n) {
  for (long long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.Frame(frameSeconds_);
}

ConsoleReply Console::Execute(std::string_view line) {
  // Refused at the door: invalid UTF-8 would reach the store and the replies.
  if (!IsValidUtf8(line)) return ConsoleReply::Bad("the line is not valid UTF-8");
  line = Trim(line);
  // Blank lines and # comments succeed with a null value.
  if (line.empty() || line.front() == '#') return ConsoleReply::Value(nullptr);
  std::string_view rest = line;
  std::string_view word = NextWord(rest);
  auto it = commands_.find(word);
  if (it == commands_.end()) return ConsoleReply::Bad("unknown command '" + std::string(word) + "' (help lists them)");
  try {
    return it->second(*this, rest);
  } catch (const std::exception& e) {  // a fault in game code under a command must not end the run
    Log::Errorf("console: {} failed: {}", word, e.what());
    return ConsoleReply::Bad(std::string(word) + " failed: " + e.what());
  }
}

int Console::RunInteractive(std::istream& in, std::ostream& out) {
  std::string line;
  for (LineRead read; (read = ReadLine(in, line)) != LineRead::End;) {
    std::string_view trimmed = Trim(line);
    // Blank and comment lines get no reply here, so replies pair up with commands only. An
    // overlong line is always answered, even if it begins with #.
    if (read == LineRead::Line && (trimmed.empty() || trimmed.front() == '#')) continue;
    ConsoleReply reply = ExecuteRead(*this, read, line);
    out << reply.ToJsonLine() << '\n' << std::flush;
    if (reply.quit || engine_.quitRequested()) break;
  }
  engine_.RunQuitCallbacks();
  return 0;
}

int Console::RunScript(std::istream& in, std::ostream& out) {
  printTo = &out;
  std::string line;
  int number = 0;
  for (LineRead read; (read = ReadLine(in, line)) != LineRead::End;) {
    // Skipped lines count too, so the reported number is the line's place in the script.
    ++number;
    std::string_view trimmed = Trim(line);
    if (read == LineRead::Line && (trimmed.empty() || trimmed.front() == '#')) continue;
    ConsoleReply reply = ExecuteRead(*this, read, line);
    if (reply.kind != ConsoleReply::Kind::Ok) {
      std::string shown = IsValidUtf8(trimmed) ? std::string(trimmed.substr(0, 200)) : "(not UTF-8)";
      out << "line " << number << ": " << shown << "\n  " << reply.error << '\n' << std::flush;
      Log::Errorf("script line {}: {}: {}", number, shown, reply.error);
      engine_.RunQuitCallbacks();
      // 1 for a reply of kind Failed, 2 for any other error, such as an unknown command or an
      // overlong line.
      return reply.kind == ConsoleReply::Kind::Failed ? 1 : 2;
    }
    if (reply.quit || engine_.quitRequested()) break;
  }
  engine_.RunQuitCallbacks();
  return 0;
}

}  // namespace zs
