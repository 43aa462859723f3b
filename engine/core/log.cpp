/*
 * Sends each log line to standard error, then to the log file, then to the listeners, from one
 * shared state built on first use. A LogCapture is itself a listener: it registers when
 * constructed, gathers lines into its own vector and unregisters when destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <utility>

namespace zs {
namespace {

struct LogState {
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  std::ofstream file;
  bool toStderr = true;
  int depth = 0;  // a listener that logs must not recurse for ever
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  // The explicit length is needed because a string_view need not end in a null character.
  if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
  if (s.file.is_open()) {
    s.file << Prefix(level) << message << '\n';
    s.file.flush();
  }
  // Writes made from inside listeners reach listeners down to two levels of nesting; a deeper one
  // goes to standard error and the file only.
  if (s.depth > 2) return;
  ++s.depth;
  // Copy so that listeners may add or remove listeners while we walk them.
  auto listeners = s.listeners;
  for (auto& [id, fn] : listeners) fn(level, message);
  --s.depth;
}

int AddListener(Listener listener) {
  LogState& s = State();
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

std::size_t ListenerCount() { return State().listeners.size(); }

void RemoveListener(int id) {
  auto& ls = State().listeners;
  std::erase_if(ls, [id](const auto& entry) { return entry.first == id; });
}

bool OpenFile(const std::string& path) {
  LogState& s = State();
  // Opening a stream that is already open fails, so the old file is closed first; if the new path
  // fails, no file is mirrored.
  s.file.close();
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

void CloseFile() { State().file.close(); }
void SetStderr(bool enabled) { State().toStderr = enabled; }

}  // namespace Log

LogCapture::LogCapture()
    : id_(Log::AddListener([this](LogLevel level, std::string_view text) {
        // The vector swings between 100000 and 200000 lines once full, so the costly move happens
        // once per 100000 lines.
        if (lines_.size() >= 2 * kMaxLines) {  // drop the older half, in one move
          lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kMaxLines));
          // The mark shifts with the lines: 150000 becomes 50000, and a mark inside the dropped
          // half becomes 0.
          mark_ = mark_ > kMaxLines ? mark_ - kMaxLines : 0;
        }
        lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

std::size_t LogCapture::Count(std::string_view text) const {
  std::size_t n = 0;
  for (std::size_t i = mark_; i < lines_.size(); ++i)
    if (lines_[i].text.find(text) != std::string::npos) ++n;
  return n;
}

std::size_t LogCapture::CountErrors() const {
  std::size_t n = 0;
  for (std::size_t i = mark_; i < lines_.size(); ++i)
    if (lines_[i].level == LogLevel::Error) ++n;
  return n;
}

}  // namespace zs
