#pragma once
// The engine's log: plain text lines at a normal, warning or error level.
// Lines go to standard error, to the log file once one is opened, and to
// every listener (the automation console and tests capture them that way).

#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

enum class LogLevel { Info, Warning, Error };

namespace Log {

void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view message) { Write(LogLevel::Info, message); }
inline void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
inline void Error(std::string_view message) { Write(LogLevel::Error, message); }

template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

using Listener = std::function<void(LogLevel, std::string_view)>;
// Returns an id for RemoveListener. Listeners may add or remove listeners.
int AddListener(Listener listener);
void RemoveListener(int id);
std::size_t ListenerCount();  // tests check that listeners go with their owners

// Mirrors every later line into this file (appending). Returns false when it cannot be opened.
bool OpenFile(const std::string& path);
void CloseFile();
// Standard error output can be silenced (tests that expect errors keep their output clean).
void SetStderr(bool enabled);

}  // namespace Log

// Records the log lines written while it lives; tests and the console read
// them. It keeps the last kMaxLines or more (a long console run must not grow without end).
class LogCapture {
 public:
  static constexpr std::size_t kMaxLines = 100000;
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Lines since the last Mark() that contain the text.
  std::size_t Count(std::string_view text) const;
  std::size_t CountErrors() const;
  bool Has(std::string_view text) const { return Count(text) > 0; }
  void Mark() { mark_ = lines_.size(); }
  void Clear() { lines_.clear(); mark_ = 0; }

 private:
  std::vector<Line> lines_;
  std::size_t mark_ = 0;
  int id_;
};

}  // namespace zs
