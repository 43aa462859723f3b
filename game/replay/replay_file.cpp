/*
 * Turns replay text into a Replay and, through ReplayWriter, a run into that text. The first line
 * holds the magic and the format version, the second the header as JSON, and each later line is
 * one record: a letter with its values, or a lone "." that closes a frame. LoadReplay checks the
 * file, ReadReplay parses the top lines, and RecordReader takes the rest line by line until the
 * first error. The writer's methods gather text in line_, which Flush passes to the file. Both
 * halves must agree on each record's layout, so change them together.
 */
#include "game/replay/replay_file.h"

#include "engine/core/bounded_input.h"
#include "engine/platform/device_clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>

namespace game::replay {
namespace {

constexpr std::string_view kMagic = "zshooter replay ";
constexpr std::size_t kMaxHeaderBytes = 1u << 20;

// RecordReader::Pointer compares against the same three words. Up falls to the default, so pass
// only Down, Move or Up.
const char* PointerWord(UiEvent::Kind kind) {
  switch (kind) {
    case UiEvent::Kind::Down: return "down";
    case UiEvent::Kind::Move: return "move";
    default: return "up";
  }
}

// ---- Reading ----

// The words of one record line, each read once, left to right.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}

  // Splits at one space: "a 3 0.5" gives "a" and leaves "3 0.5". Past the end it returns an empty
  // word, which the number readers refuse.
  std::string_view Next() {
    std::size_t space = rest_.find(' ');
    std::string_view word = rest_.substr(0, space);
    rest_ = space == std::string_view::npos ? std::string_view{} : rest_.substr(space + 1);
    return word;
  }
  // What is left of the line, whole (a JSON string may hold spaces).
  std::string_view Rest() {
    std::string_view all = rest_;
    rest_ = {};
    return all;
  }
  bool done() const { return rest_.empty(); }

  // The whole word must be the number, so "12x" fails. `out` may already hold 12 by then, so
  // callers must not use it after a false.
  template <class T>
  bool Number(T& out) {
    std::string_view w = Next();
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return !w.empty() && ec == std::errc{} && end == w.data() + w.size();
  }
  // from_chars also accepts "inf" and "nan", which is why the value is tested for being finite.
  bool Float(float& out, float bound) { return Number(out) && std::isfinite(out) && std::fabs(out) <= bound; }
  // Digits carry no "0x" prefix, matching what ReplayWriter::Check writes.
  bool Hex(std::uint64_t& out) {
    std::string_view w = Next();
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out, 16);
    return !w.empty() && ec == std::errc{} && end == w.data() + w.size();
  }

 private:
  std::string_view rest_;
};

// A JSON string that is the whole rest of the line: the input's name or the click's path.
bool QuotedName(Words& words, std::string& out) {
  zs::Json value;
  std::string error;
  std::string_view text = words.Rest();
  // The raw text may be 64 bytes longer than a name, as room for quotes and escapes, and is
  // bounded before parsing. The decoded name is then measured by itself.
  if (text.size() > kMaxNameBytes + 64 || !zs::ParseJsonText(text, value, error) || !value.is_string()) return false;
  out = value.get<std::string>();
  return !out.empty() && out.size() <= kMaxNameBytes;
}

// The type word selects which kind of value is stored, so ["lives", "int", 3] becomes a 32-bit
// integer. Entries read before a bad one stay in `out`; ReadReplay discards them with the rest of
// its local Replay.
bool StoreFromJson(const zs::Json& in, std::vector<zs::PrefStore::Write>& out, std::string& error) {
  if (!in.is_array() || in.size() > kMaxStoreKeys)
    return error = fmt::format("\"store\" must be a list of at most {} [key, type, value] entries", kMaxStoreKeys), false;
  for (const zs::Json& entry : in) {
    if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() || !entry[1].is_string())
      return error = "a \"store\" entry is not [key, type, value]", false;
    std::string key = entry[0].get<std::string>(), type = entry[1].get<std::string>();
    const zs::Json& v = entry[2];
    if (type == "int" && zs::IsInt32(v))
      out.push_back({key, v.get<std::int32_t>()});
    else if (type == "float" && zs::IsFloat32(v))
      out.push_back({key, v.get<float>()});
    else if (type == "string" && v.is_string())
      out.push_back({key, v.get<std::string>()});
    else
      return error = "the stored value of \"" + key + "\" is not a 32-bit " + type, false;
  }
  return true;
}

bool HeaderFromJson(const zs::Json& in, ReplayHeader& h, std::string& error) {
  // Throughout this file, `return error = ..., false` sets the message and then returns false
  // through the comma operator.
  if (!in.is_object()) return error = "the header is not a JSON object", false;
  auto text = [&](const char* key, std::string& out) {
    if (!in.contains(key) || !in[key].is_string()) return error = fmt::format("the header has no text \"{}\"", key), false;
    out = in[key].get<std::string>();
    return true;
  };
  auto whole = [&](const char* key, std::int64_t min, std::int64_t max, std::int64_t& out) {
    if (!in.contains(key) || !in[key].is_number_integer() || in[key].get<std::int64_t>() < min ||
        in[key].get<std::int64_t>() > max)
      return error = fmt::format("the header's \"{}\" is not a whole number from {} to {}", key, min, max), false;
    out = in[key].get<std::int64_t>();
    return true;
  };
  // The numbers are read as 64-bit and range-checked first, so the casts below lose nothing.
  // checkEvery starts at 1 because the recorder divides by it.
  std::int64_t seed = 0, width = 0, height = 0, every = 0;
  if (!text("build", h.build) || !text("scene", h.scene) || !text("timeZone", h.timeZone) ||
      !text("localTime", h.localTime) || !whole("seed", 0, UINT32_MAX, seed) ||
      !whole("screenWidth", 1, kMaxScreenSide, width) || !whole("screenHeight", 1, kMaxScreenSide, height) ||
      !whole("checkEvery", 1, 1 << 20, every))
    return false;
  h.seed = static_cast<std::uint32_t>(seed);
  h.screenWidth = static_cast<int>(width);
  h.screenHeight = static_cast<int>(height);
  h.checkEvery = static_cast<int>(every);
  if (!IsSceneName(h.scene))
    return error = "the header's scene is not one of the game's scenes (a name of letters, digits, '_' and '-', or a "
                   "build index)",
           false;
  if (!zs::DeviceClock::ParseLocal(h.localTime)) return error = "the header's \"localTime\" is not a local time", false;
  if (!zs::DeviceClock::IsKnownTimeZone(h.timeZone)) return error = "the header's time zone is unknown", false;
  if (!in.contains("options") || !in["options"].is_object()) return error = "the header has no \"options\" object", false;
  h.options = in["options"];
  // "autoplay" may be missing and then counts as false, whereas "store" below is required even
  // when it is empty.
  if (in.contains("autoplay") && !in["autoplay"].is_boolean())
    return error = "the header's \"autoplay\" is not true or false", false;
  h.autoplay = in.contains("autoplay") && in["autoplay"].get<bool>();
  return in.contains("store") ? StoreFromJson(in["store"], h.store, error)
                              : (error = "the header has no \"store\"", false);
}

// Reads the records after the header into `out`; `line` counts the file's lines.
class RecordReader {
 public:
  // Keeps references to both arguments, so they must outlive the reader.
  RecordReader(Replay& out, std::string& error) : r_(out), error_(error) {}

  bool Read(std::string_view line, std::size_t number) {
    number_ = number;
    // The end record must be the last line; once it is stored, whatever follows is an error.
    if (r_.end) return Fail("a record after the end");
    if (line == ".") return Frame();
    Words w(line);
    std::string_view kind = w.Next();
    if (kind.size() != 1) return Fail("an unknown record");
    switch (kind[0]) {
      case 'n': return Name(w);
      case 'b': return ButtonChange(w);
      case 'a': return AxisChange(w);
      case 'p': return Pointer(w);
      case 'c': return Click(w);
      case 's': return ScreenSize(w);
      case 'o': return OptionsChange(w);
      // Only remembers the time; the frames that follow share it until the next "t". So "t 0.016"
      // and three "." lines give three frames of 0.016 s.
      case 't': return w.Float(dt_, 1.0f) && dt_ >= 0 && w.done() ? true : Fail("a frame time that is not 0 to 1 s");
      case 'k': return CheckRecord(w);
      case 'e': return End(w);
      default: return Fail("an unknown record");
    }
  }

 private:
  bool Fail(std::string_view what) {
    error_ = fmt::format("line {}: {}", number_, what);
    return false;
  }

  // Each frame stores how many changes and events had been read when it closed, so its own are
  // those from the previous frame's counts up to these. If frame one closes at 2 changes and frame
  // two at 3, frame two owns index 2.
  bool Frame() {
    if (static_cast<std::int64_t>(r_.frames.size()) >= kMaxFrames) return Fail("more frames than a replay may hold");
    // dt_ is -1 until the first "t" record.
    if (dt_ < 0) return Fail("a frame before any frame time");
    r_.frames.push_back(
        {dt_, static_cast<std::uint32_t>(r_.changes.size()), static_cast<std::uint32_t>(r_.events.size())});
    return true;
  }

  bool Name(Words& w) {
    std::size_t id = 0;
    std::string name;
    // The id must equal the list's current size, which makes it the index of the name in `inputs`.
    if (!w.Number(id) || id != r_.inputs.size()) return Fail("an input numbered out of turn");
    if (id >= kMaxInputs) return Fail("more named inputs than a replay may hold");
    if (!QuotedName(w, name)) return Fail("an input name that is not a JSON string of 1 to 256 bytes");
    r_.inputs.push_back(std::move(name));
    return true;
  }

  bool Input(Words& w, InputChange& c) {
    std::size_t id = 0;
    if (!w.Number(id) || id >= r_.inputs.size()) return Fail("an input that was not named");
    // The cast keeps the id intact only while kMaxInputs, enforced in Name, fits in 16 bits.
    c.input = static_cast<std::uint16_t>(id);
    return true;
  }

  bool ButtonChange(Words& w) {
    InputChange c;
    int held = 0;
    if (!Input(w, c)) return false;
    // Read as a number rather than a flag, so that a 2 is refused instead of counting as held.
    if (!w.Number(held) || (held != 0 && held != 1) || !w.done()) return Fail("a button that is not 0 or 1");
    c.held = held == 1;
    return Keep(c);
  }

  bool AxisChange(Words& w) {
    InputChange c;
    c.axis = true;
    if (!Input(w, c)) return false;
    if (!w.Float(c.raw, kMaxAxis) || !w.Float(c.smoothed, kMaxAxis) || !w.done())
      return Fail("an axis value that is not a finite number");
    return Keep(c);
  }

  bool Keep(const InputChange& c) { return Append(r_.changes, c, "more input changes than a replay may hold"); }

  bool Pointer(Words& w) {
    UiEvent e;
    std::string_view kind = w.Next();
    if (kind == "down") e.kind = UiEvent::Kind::Down;
    else if (kind == "move") e.kind = UiEvent::Kind::Move;
    else if (kind == "up") e.kind = UiEvent::Kind::Up;
    else return Fail("a pointer change that is not down, move or up");
    if (!w.Number(e.pointer) || e.pointer < 0 || e.pointer >= kMaxPointer) return Fail("a pointer id out of range");
    if (!w.Float(e.at.x, kMaxAxis) || !w.Float(e.at.y, kMaxAxis) || !w.done())
      return Fail("a pointer position that is not two finite numbers");
    return KeepEvent(e);
  }

  // The path goes into its own list and an event with its index into `events`, which keeps clicks
  // in order among the pointer changes.
  bool Click(Words& w) {
    if (r_.clicks.size() >= kMaxClicks) return Fail("more clicks than a replay may hold");
    std::string path;
    if (!QuotedName(w, path)) return Fail("a click whose path is not a JSON string of 1 to 256 bytes");
    r_.clicks.push_back(std::move(path));
    return KeepReferring(UiEvent::Kind::Click, r_.clicks.size() - 1);
  }

  bool OptionsChange(Words& w) {
    if (r_.options.size() >= kMaxOptionChanges) return Fail("more changes of the options than a replay may hold");
    zs::Json options;
    std::string why;
    if (!zs::ParseJsonText(w.Rest(), options, why) || !options.is_object())
      return Fail("options that are not a JSON object");
    r_.options.push_back(std::move(options));
    return KeepReferring(UiEvent::Kind::Options, r_.options.size() - 1);
  }

  bool ScreenSize(Words& w) {
    int width = 0, height = 0;
    if (!w.Number(width) || !w.Number(height) || width < 1 || height < 1 || width > kMaxScreenSide ||
        height > kMaxScreenSide || !w.done())
      return Fail("a screen size that is not two whole numbers from 1 to 16384");
    UiEvent e;
    e.kind = UiEvent::Kind::Screen;
    // The event's position carries the size. Sides of at most 16384 are exact in a float.
    e.at = {static_cast<float>(width), static_cast<float>(height)};
    return KeepEvent(e);
  }

  bool KeepEvent(const UiEvent& e) { return Append(r_.events, e, "more pointer changes than a replay may hold"); }

  // An event that stands for the entry `index` of its own list (a click's path, a change of the options).
  bool KeepReferring(UiEvent::Kind kind, std::size_t index) {
    UiEvent e;
    e.kind = kind;
    // -1 is never a real pointer id, because Pointer refuses negative ones.
    e.pointer = -1;
    e.click = static_cast<std::uint32_t>(index);
    return KeepEvent(e);
  }

  // Frames refer to changes and events by 32-bit offsets.
  template <class T>
  bool Append(std::vector<T>& into, const T& item, std::string_view tooMany) {
    // The limit keeps each count that Frame casts to 32 bits exact.
    if (into.size() >= UINT32_MAX) return Fail(tooMany);
    into.push_back(item);
    return true;
  }

  bool CheckRecord(Words& w) {
    game::replay::Check c;
    if (!w.Number(c.frame) || !w.Hex(c.digest) || !w.done()) return Fail("a digest that is not a frame and a hex number");
    // Digest frames must rise and may not run ahead of the frames read so far. With 60 frames read
    // and the last digest at 30, frames 31 to 60 are accepted. Starting from 0 rules out frame 0.
    std::int64_t last = r_.checks.empty() ? 0 : r_.checks.back().frame;
    if (c.frame <= last || c.frame > static_cast<std::int64_t>(r_.frames.size()))
      return Fail("a digest of a frame that is not the latest");
    r_.checks.push_back(c);
    return true;
  }

  bool End(Words& w) {
    LevelSummary s;
    if (!ResultFromName(w.Next(), s.result)) return Fail("an end whose result is not none, playing, won, lost or left");
    // The game time is a double, so it is tested here rather than with Words::Float, which reads a
    // float.
    if (!w.Number(s.kills) || !w.Number(s.headShots) || s.kills < 0 || s.headShots < 0 || !w.Number(s.gameTime) ||
        !std::isfinite(s.gameTime) || s.gameTime < 0 || !w.done())
      return Fail("an end that is not kills, head shots and game time");
    r_.end = s;
    return true;
  }

  Replay& r_;
  std::string& error_;
  std::size_t number_ = 0;
  float dt_ = -1;
};

}  // namespace

// A build index such as "2" passes too, since digits are allowed. The cast to unsigned char is
// needed because std::isalnum is undefined for negative char values.
bool IsSceneName(std::string_view scene) {
  return !scene.empty() && scene.size() <= 64 && std::all_of(scene.begin(), scene.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

bool ReadReplay(std::string_view text, Replay& out, std::string& error) {
  // Parsing fills a local Replay that is moved to `out` only at the end, so a failed read leaves
  // the caller's object as it was.
  Replay r;
  std::size_t number = 0;
  // The next whole line; a last line without its newline was cut off by a crash and is left out.
  auto nextLine = [&](std::string_view& line) {
    std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return false;
    line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    ++number;
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || !line.starts_with(kMagic)) return error = "not a replay file", false;
  int version = 0;
  std::string_view v = line.substr(kMagic.size());
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), version);
  // Nothing may follow the version on its line, not even a carriage return.
  if (ec != std::errc{} || end != v.data() + v.size()) return error = "not a replay file", false;
  if (version != kFormatVersion)
    return error = fmt::format("replay format {} (this program reads format {})", version, kFormatVersion), false;
  if (!nextLine(line)) return error = "the file ends before its header", false;
  if (line.size() > kMaxHeaderBytes) return error = "the header is longer than 1 MiB", false;
  zs::Json header;
  std::string why;
  if (!zs::ParseJsonText(line, header, why)) return error = "the header is not JSON: " + why, false;
  if (!HeaderFromJson(header, r.header, why)) return error = why, false;
  RecordReader records(r, error);
  while (nextLine(line))
    if (!records.Read(line, number)) return false;
  out = std::move(r);
  return true;
}

bool LoadReplay(const std::filesystem::path& file, Replay& out, std::string& error) {
  std::string text;
  if (!zs::ReadBoundedFile(file, text, error)) return false;
  // Checked once over the whole text, before any line is parsed.
  if (!zs::IsValidUtf8(text)) return error = "not a replay file (not UTF-8 text)", false;
  return ReadReplay(text, out, error);
}

// ---- Writing ----

zs::Json HeaderToJson(const ReplayHeader& h) {
  // Each entry names its type because a JSON number alone does not tell whether an int or a float
  // was stored. StoreFromJson reads the same three words back.
  zs::Json store = zs::Json::array();
  for (const zs::PrefStore::Write& w : h.store) {
    if (const auto* i = std::get_if<std::int32_t>(&w.value)) store.push_back({w.key, "int", *i});
    else if (const auto* f = std::get_if<float>(&w.value)) store.push_back({w.key, "float", *f});
    else store.push_back({w.key, "string", std::get<std::string>(w.value)});
  }
  // The keys must match those in HeaderFromJson.
  return {{"build", h.build},          {"seed", h.seed},         {"scene", h.scene},
          {"screenWidth", h.screenWidth}, {"screenHeight", h.screenHeight}, {"timeZone", h.timeZone},
          {"localTime", h.localTime},  {"options", h.options},   {"store", store},
          {"autoplay", h.autoplay},    {"checkEvery", h.checkEvery}};
}

ReplayWriter::~ReplayWriter() { Close(); }

bool ReplayWriter::Open(const std::filesystem::path& file, const ReplayHeader& header, std::string& error) {
  // Opening again finishes the previous file first.
  Close();
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) return error = fmt::format("cannot write {}", file.string()), false;
  failed_ = false;
  // dump() without an indent keeps the header on one line, as the reader expects. The assignment
  // also drops any text left over from before.
  line_ = fmt::format("{}{}\n{}\n", kMagic, kFormatVersion, HeaderToJson(header).dump());
  // Flushing at once makes a failing disk show up at the start of the run. The file then stays
  // open until the next Open or the destructor closes it.
  if (!Flush()) return error = fmt::format("cannot write {}", file.string()), false;
  return true;
}

void ReplayWriter::Name(int input, std::string_view name) {
  // Dumping the name as JSON escapes quotes and newlines, so a name cannot break the line
  // structure.
  fmt::format_to(std::back_inserter(line_), "n {} {}\n", input, zs::Json(std::string(name)).dump());
}
void ReplayWriter::Button(int input, bool held) { fmt::format_to(std::back_inserter(line_), "b {} {}\n", input, held ? 1 : 0); }
void ReplayWriter::Axis(int input, float raw, float smoothed) {
  // fmt prints the shortest text that reads back as the same float, so 0.1f is written as 0.1 and
  // the replay gets the exact value.
  fmt::format_to(std::back_inserter(line_), "a {} {} {}\n", input, raw, smoothed);
}
void ReplayWriter::Pointer(UiEvent::Kind kind, int pointer, zs::Vector2 at) {
  fmt::format_to(std::back_inserter(line_), "p {} {} {} {}\n", PointerWord(kind), pointer, at.x, at.y);
}
void ReplayWriter::Click(std::string_view path) {
  fmt::format_to(std::back_inserter(line_), "c {}\n", zs::Json(std::string(path)).dump());
}
void ReplayWriter::Screen(int width, int height) {
  fmt::format_to(std::back_inserter(line_), "s {} {}\n", width, height);
}
void ReplayWriter::Options(const zs::Json& options) {
  fmt::format_to(std::back_inserter(line_), "o {}\n", options.dump());
}
void ReplayWriter::Step(float dt) { fmt::format_to(std::back_inserter(line_), "t {}\n", dt); }
// Closes the frame: the records written since the previous "." belong to it, so this comes after
// the frame's inputs.
void ReplayWriter::Frame() { line_ += ".\n"; }
void ReplayWriter::Check(std::int64_t frame, std::uint64_t digest) {
  fmt::format_to(std::back_inserter(line_), "k {} {:x}\n", frame, digest);
}
void ReplayWriter::End(const LevelSummary& s) {
  fmt::format_to(std::back_inserter(line_), "e {} {} {} {}\n", ResultName(s.result), s.kills, s.headShots, s.gameTime);
}

// failed_ stays set until the next Open, so one lost write makes each later Flush of this file
// return false. The text is cleared even after a short write and is not tried again. fflush hands
// the data to the system, so it outlives a crash of the program.
bool ReplayWriter::Flush() {
  if (!file_) return false;
  if (!line_.empty()) {
    failed_ |= std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size();
    line_.clear();
  }
  failed_ |= std::fflush(file_) != 0;
  return !failed_;
}

// May be called repeatedly. The result of this last Flush is dropped, so a caller that needs it
// must call Flush first, as Recorder::Finish does.
void ReplayWriter::Close() {
  if (!file_) return;
  Flush();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace game::replay
