#pragma once
// A replay file: what a run started from (the header) and what its player
// did, frame by frame. Text, one record a line:
//   zshooter replay 1            the format and its version
//   {...}                        the header, one JSON line
//   n ID "NAME"                  input number ID is NAME (before its first use)
//   b ID 0|1                     button ID up or held, from the next frame on
//   a ID RAW SMOOTHED            axis ID's values, from the next frame on
//   p down|move|up POINTER X Y   a pointer change between frames (screen pixels)
//   c "PATH"                     a click that went through between frames
//   s WIDTH HEIGHT               the screen's new size (a resized window), before what follows
//   o {...}                      the player's options as changed during the run (JSON), from the next frame on
//   t SECONDS                    the frame time from the next frame on
//   .                            one frame ran
//   k FRAME DIGEST               the digest of the play after that frame (hex)
//   e RESULT KILLS HEADS TIME    the end of the run and its last level's tally
// Only changes are written, so a frame in which nothing changed is ".". The
// writer flushes every frame: a run that crashed leaves every frame before it.

#include "engine/core/math.h"
#include "engine/platform/prefs.h"
#include "engine/scene/type_info.h"
#include "game/replay/level_tally.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::replay {

inline constexpr int kFormatVersion = 1;

// Bounds on what a file may hold; a file beyond them is refused.
inline constexpr std::size_t kMaxInputs = 256;       // named inputs
inline constexpr std::size_t kMaxNameBytes = 256;    // an input's name, a click's path
inline constexpr std::size_t kMaxClicks = 100000;
inline constexpr std::size_t kMaxOptionChanges = 10000;
inline constexpr std::size_t kMaxStoreKeys = 10000;
inline constexpr std::int64_t kMaxFrames = 100000000;  // 19 days at 60 frames a second
inline constexpr float kMaxAxis = 1e6f;              // |axis value| and |pointer coordinate|
inline constexpr int kMaxPointer = 64;               // pointer ids 0…63 (-1 is a click's)
inline constexpr int kMaxScreenSide = 16384;         // pixels

struct ReplayHeader {
  std::string build;         // the recording program's build identity
  std::uint32_t seed = 0;
  std::string scene;         // the scene the run started in
  int screenWidth = 1280, screenHeight = 720;
  std::string timeZone = "UTC";
  std::string localTime;     // the device clock at the start, "YYYY-MM-DDTHH:MM:SS"
  zs::Json options = zs::Json::object();  // the player's options
  std::vector<zs::PrefStore::Write> store;  // every stored value at the start
  bool autoplay = false;     // the bot played (a replay does not run it: its inputs are in the frames)
  int checkEvery = 30;       // frames between digests
};

struct InputChange {
  std::uint16_t input = 0;
  bool axis = false;
  bool held = false;
  float raw = 0, smoothed = 0;
};

struct UiEvent {
  enum class Kind : std::uint8_t { Down, Move, Up, Click, Screen, Options };
  Kind kind = Kind::Down;
  int pointer = 0;
  zs::Vector2 at{0, 0};  // a Screen event's width and height
  std::uint32_t click = 0;  // index into Replay::clicks, or for Options into Replay::options
};

// One frame: the changes and events since the frame before, and its time step.
struct FrameRecord {
  float dt = 0;
  std::uint32_t changesEnd = 0, eventsEnd = 0;  // ends of its runs in Replay::changes and Replay::events
};

struct Check {
  std::int64_t frame = 0;  // counted from 1, the first recorded frame
  std::uint64_t digest = 0;
};

struct Replay {
  ReplayHeader header;
  std::vector<std::string> inputs;  // names by number
  std::vector<std::string> clicks;
  std::vector<zs::Json> options;    // the options as changed during the run
  std::vector<InputChange> changes;
  std::vector<UiEvent> events;
  std::vector<FrameRecord> frames;
  std::vector<Check> checks;        // in frame order
  std::optional<LevelSummary> end;  // missing when the recording run did not finish
};

// A scene a replay may start in: one of the game's own, by name or build
// index (letters, digits, '_' and '-'), so that a file from outside names no path to read.
bool IsSceneName(std::string_view scene);

// Reads a whole file; false with an error that says where and what is wrong.
bool ReadReplay(std::string_view text, Replay& out, std::string& error);
bool LoadReplay(const std::filesystem::path& file, Replay& out, std::string& error);

// Writes a replay as it happens. Nothing allocates once every input has been named.
class ReplayWriter {
 public:
  ReplayWriter() = default;
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  // Creates (or replaces) the file and writes the header.
  bool Open(const std::filesystem::path& file, const ReplayHeader& header, std::string& error);
  bool isOpen() const { return file_ != nullptr; }

  void Name(int input, std::string_view name);
  void Button(int input, bool held);
  void Axis(int input, float raw, float smoothed);
  void Pointer(UiEvent::Kind kind, int pointer, zs::Vector2 at);
  void Click(std::string_view path);
  void Screen(int width, int height);
  void Options(const zs::Json& options);
  void Step(float dt);
  void Frame();
  void Check(std::int64_t frame, std::uint64_t digest);
  void End(const LevelSummary& summary);
  // Hands what was written to the system; false once a write failed.
  bool Flush();
  void Close();

 private:
  template <class... Args>
  void Line(const char* format, const Args&... args);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string line_;
};

zs::Json HeaderToJson(const ReplayHeader& header);

}  // namespace game::replay
