/*
 * Writes a run down as it happens, from two sources: the engine calls OnInput and OnFrameEnd, and
 * the interface reports pointer changes and clicks. Mostly changes are written: the remembered
 * inputs, frame time, screen size and options decide whether a record is needed, and OnInput then
 * closes the frame. OnFrameEnd hands the frame's text to the file. When a write fails the writer
 * is closed, after which the hooks write nothing more while the tally goes on.
 */
#include "game/replay/recorder.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/run/controls.h"
#include "engine/scene/object_path.h"
#include "game/common/player_options.h"
#include "game/replay/build_identity.h"

namespace game::replay {

ReplayHeader StartOfRun(zs::Platform& platform, std::uint32_t seed, const std::string& scene,
                        const std::string& timeZone, bool autoplay) {
  ReplayHeader h;
  h.build = BuildIdentity();
  h.seed = seed;
  h.scene = scene;
  h.screenWidth = zs::Screen::width();
  h.screenHeight = zs::Screen::height();
  h.timeZone = timeZone.empty() ? "UTC" : timeZone;
  h.localTime = zs::DeviceClock::FormatLocal(platform.clock().NowLocalFields());
  platform.clock().SetLocal(h.localTime);
  h.options = OptionsToJson(CurrentOptions());
  for (const auto& [key, value] : platform.prefs().values()) h.store.push_back({key, value});
  h.autoplay = autoplay;
  return h;
}

std::unique_ptr<Recorder> Recorder::Start(zs::Engine& engine, const std::filesystem::path& file,
                                          const ReplayHeader& header, std::string& error) {
  std::unique_ptr<Recorder> r(new Recorder(engine, header.checkEvery));
  // The screen size and options generation start from what the header already holds, so the first
  // frame does not write them again.
  r->screenWidth_ = header.screenWidth;
  r->screenHeight_ = header.screenHeight;
  r->optionsGeneration_ = OptionsGeneration();
  // Opening comes before attaching: on failure the recorder is destroyed without ever having been
  // registered, and Detach returns at once.
  if (!r->writer_.Open(file, header, error)) return nullptr;
  engine.AddSystem(r.get());
  zs::UI::SetObserver(r.get());
  r->attached_ = true;
  zs::Log::Infof("recording a replay into {}", file.string());
  return r;
}

Recorder::Recorder(zs::Engine& engine, int checkEvery) : engine_(engine), checkEvery_(checkEvery) {}

Recorder::~Recorder() { Detach(); }

// Runs from both Finish and the destructor; the flag makes the second call do nothing.
void Recorder::Detach() {
  if (!attached_) return;
  attached_ = false;
  zs::UI::SetObserver(nullptr);
  engine_.RemoveSystem(this);
}

// Ids count up from 0 in the order names are first seen, and the "n" record goes out before any
// record that uses the id. The reader insists on both.
Recorder::Known& Recorder::Input(std::string_view name, bool& added) {
  auto it = inputs_.find(name);
  added = it == inputs_.end();
  if (added) {
    int id = static_cast<int>(inputs_.size());
    it = inputs_.emplace(std::string(name), Known{id}).first;
    writer_.Name(id, name);
  }
  return it->second;
}

void Recorder::NoteScreen() {
  if (zs::Screen::width() == screenWidth_ && zs::Screen::height() == screenHeight_) return;
  screenWidth_ = zs::Screen::width();
  screenHeight_ = zs::Screen::height();
  writer_.Screen(screenWidth_, screenHeight_);
}

// After the snapshot: what this frame reads.
void Recorder::OnInput() {
  if (!writer_.isOpen()) return;
  NoteScreen();
  if (OptionsGeneration() != optionsGeneration_) {  // the player changed them (a settings screen, the layout editor)
    optionsGeneration_ = OptionsGeneration();
    writer_.Options(OptionsToJson(CurrentOptions()));
  }
  float dt = zs::Time::unscaledDeltaTime();
  // dt_ starts at -1, which no real frame time equals, so the first frame writes one. Later frames
  // write it only when it differs.
  if (dt != dt_) writer_.Step(dt_ = dt);
  zs::Controls::VisitInputs(
      [this](std::string_view name, bool held) {
        // Once the table is full, new names are skipped while known ones are still recorded.
        if (inputs_.size() >= kMaxInputs && !inputs_.contains(name)) return;
        bool added = false;
        Known& k = Input(name, added);
        // A new input is taken to be at rest, so its first value is written only if it is held.
        // Axes below do the same with 0.
        if (added ? held : held != k.held) writer_.Button(k.id, held);
        k.held = held;
      },
      [this](std::string_view name, float raw, float smoothed) {
        if (inputs_.size() >= kMaxInputs && !inputs_.contains(name)) return;
        bool added = false;
        Known& k = Input(name, added);
        if (added ? raw != 0 || smoothed != 0 : raw != k.raw || smoothed != k.smoothed) writer_.Axis(k.id, raw, smoothed);
        k.raw = raw;
        k.smoothed = smoothed;
      });
  writer_.Frame();
  ++frames_;
}

void Recorder::OnFrameEnd(float) {
  // The tally is updated even after the file has closed, so Finish still returns the right
  // summary.
  tally_.Update();
  if (!writer_.isOpen()) return;
  // With checkEvery_ at 30, digests follow frames 30, 60, 90 and so on. The frame's own record is
  // already written by then, as the reader requires.
  if (frames_ > 0 && frames_ % checkEvery_ == 0) writer_.Check(frames_, tally_.PlayDigest());
  if (!writer_.Flush()) {
    zs::Log::Error("replay: a write did not reach the file; the recording stops here");
    writer_.Close();
  }
}

void Recorder::OnPointer(zs::UI::PointerChange change, int pointerId, zs::Vector2 at) {
  // The reader refuses pointer ids outside this range, so they are dropped here.
  if (!writer_.isOpen() || pointerId < 0 || pointerId >= kMaxPointer) return;
  NoteScreen();  // the pointer's pixels are the screen's as it is now
  writer_.Pointer(change == zs::UI::PointerChange::Down   ? UiEvent::Kind::Down
                  : change == zs::UI::PointerChange::Move ? UiEvent::Kind::Move
                                                          : UiEvent::Kind::Up,
                  pointerId, at);
}

void Recorder::OnClick(zs::GameObject& go) {
  if (!writer_.isOpen()) return;
  NoteScreen();
  writer_.Click(zs::UniquePathOf(go));
}

LevelSummary Recorder::Finish(bool& saved) {
  LevelSummary s = tally_.summary();
  // A writer that is already closed means an earlier write failed or Finish ran before, so `saved`
  // is false. Otherwise the flush after the end record decides, before Close discards its outcome.
  saved = writer_.isOpen();
  if (saved) {
    writer_.End(s);
    saved = writer_.Flush();
    writer_.Close();
  }
  Detach();
  return s;
}

}  // namespace game::replay
