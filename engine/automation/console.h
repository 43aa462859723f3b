#pragma once
// The automation console: one command per line, from standard input
// (--console, one JSON reply per command) or a file (--script, silent but
// for `print` and failures). The game advances only when a command says so
// (load, frames, wait, until); every other command acts between frames.
// The command list is in the README.

#include "engine/automation/console_args.h"
#include "engine/core/current_service.h"
#include "engine/core/log.h"
#include "engine/run/engine.h"

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zs {

struct ConsoleReply {
  enum class Kind { Ok, Failed, Malformed };  // Failed: expect/until; Malformed: bad command or reference
  Kind kind = Kind::Ok;
  Json value;
  std::string error;
  bool quit = false;

  static ConsoleReply Value(Json v) { return {Kind::Ok, std::move(v), {}, false}; }
  static ConsoleReply Fail(std::string e) { return {Kind::Failed, nullptr, std::move(e), false}; }
  static ConsoleReply Bad(std::string e) { return {Kind::Malformed, nullptr, std::move(e), false}; }
  std::string ToJsonLine() const;
};

class Console {
 public:
  using Handler = std::function<ConsoleReply(Console&, std::string_view rest)>;

  Console(Engine& engine, float frameSeconds);

  ConsoleReply Execute(std::string_view line);
  // Runs lines from `in` answering each on `out`; returns the exit code.
  int RunInteractive(std::istream& in, std::ostream& out);
  // Runs a script; prints only `print` output and the first failure. Returns the exit code.
  int RunScript(std::istream& in, std::ostream& out);

  // Each group of commands adds itself (frame_commands.cpp, object_commands.cpp, ...).
  void AddCommand(std::string name, Handler handler) { commands_[std::move(name)] = std::move(handler); }
  bool HasCommand(std::string_view name) const { return commands_.find(name) != commands_.end(); }
  // The console of this run (the program makes one), or null.
  static Console* Current() { return CurrentService<Console>::Find(); }

  Engine& engine() { return engine_; }
  float frameSeconds() const { return frameSeconds_; }
  void AdvanceFrames(long long n);
  std::ostream* printTo = nullptr;  // where `print` writes in script mode
  LogCapture& log() { return log_; }

 private:
  Engine& engine_;
  float frameSeconds_;
  std::map<std::string, Handler, std::less<>> commands_;
  LogCapture log_;
  CurrentService<Console> current_{this};
};

// Compares with the console's rules: numbers within 1e-4, lists element by element.
bool CompareValues(const Json& actual, std::string_view op, const Json& expected, std::string& error);

}  // namespace zs
