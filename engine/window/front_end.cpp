/*
 * Ties an SDL window to the engine: it turns events into bindings and pointer calls, and draws
 * each frame. Open builds the window and renderers and loads the bindings; the constructor
 * registers the object as an engine system. From then on OnRender draws the scene, the interface
 * and the overlays into one target and presents it, and OnFrameEnd pumps the events and follows
 * the cursor state. RunRealTime drives the frames, sleeping between them to a cap and blocking
 * while the game is in the background. SetBackground is where focus, minimising and the mobile
 * lifecycle events meet.
 */
#include "engine/window/internal/front_end.h"

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/native_bridge.h"

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "engine/render/graphics_options.h"
#include "engine/render/screen.h"
#include "engine/run/controls.h"
#include "engine/ui/ui.h"

#include <fmt/format.h>

namespace zs {
namespace {
constexpr int kMouse = 0;  // pointer id of the mouse; fingers count from 1
constexpr const char* kDefaultBindings = "config/bindings.json";
constexpr int kDefaultFrameCap = 60;  // frames per second without vsync

const char* MouseButtonName(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return "Mouse Left";
    case SDL_BUTTON_MIDDLE: return "Mouse Middle";
    case SDL_BUTTON_RIGHT: return "Mouse Right";
    default: return "";
  }
}

// "Pad " and SDL's name for the button or axis, in a buffer that needs no allocation.
std::string_view PadName(std::array<char, 48>& buffer, const char* sdlName) {
  // snprintf returns the length it wanted, not what fitted: a name needing 60 characters gives 60,
  // which the clamp cuts to 47. A negative error result becomes an empty view. The view points
  // into `buffer` and lasts only as long.
  int n = std::snprintf(buffer.data(), buffer.size(), "Pad %s", sdlName ? sdlName : "");
  return {buffer.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(buffer.size()) - 1))};
}
}  // namespace

std::unique_ptr<FrontEnd> FrontEnd::Open(Engine& engine, const Settings& settings, bool gles) {
  // SDL would otherwise make mouse events from touches and touches from the mouse, and one tap
  // would arrive as two pointers.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  Window::Options o;
  o.width = settings.GetInt("window.width", o.width);
  o.height = settings.GetInt("window.height", o.height);
  o.fullscreen = settings.GetBool("window.fullscreen", o.fullscreen);
  o.vsync = settings.GetBool("window.vsync", o.vsync);
  o.gles = gles || settings.GetBool("window.gles", false);
  Screen::SetSafeAreaInsets({settings.GetInt("window.safeAreaInsets.left"), settings.GetInt("window.safeAreaInsets.top"),
                             settings.GetInt("window.safeAreaInsets.right"),
                             settings.GetInt("window.safeAreaInsets.bottom")});
  std::unique_ptr<Window> window = Window::Open(o);
  if (!window) return nullptr;
  std::unique_ptr<FrontEnd> f(new FrontEnd(engine, std::move(window)));
  // Created only once the window is open, because the renderers need its OpenGL context.
  f->scene_ = std::make_unique<SceneRenderer>();
  f->ui_ = std::make_unique<UiRenderer>(
      settings.GetString("ui.fontPath", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  if (!f->scene_->ok() || !f->ui_->ok()) {
    Log::Warning("no window: the shaders do not build on this OpenGL");
    // Dropping `f` runs the destructor, which undoes the registrations the constructor has already
    // made.
    return nullptr;
  }
  f->overlay_ = settings.GetBool("window.frameOverlay", false);
  f->settingCap_ = settings.GetInt("window.frameCap", kDefaultFrameCap);
  // Comes after settingCap_ is read, as that is the fallback it uses.
  f->FollowFrameCap();
  std::string bindingsFile = Assets::PathOf(settings.GetString("input.bindingsFile", kDefaultBindings));
  std::string error;
  // A failed load is logged and the program goes on: a bad bindings file does not keep the game
  // from starting.
  if (!f->bindings_.LoadFileOrShipped(bindingsFile, Assets::PathOf(kDefaultBindings), error))
    Log::Errorf("input bindings: {}; using the shipped bindings", error);
  // The player's rebinding, kept in the settings file, goes over the file's.
  if (const Json* own = settings.Find("input.bindings"); own && !f->bindings_.Load(*own, error))
    Log::Errorf("input bindings: settings input.bindings: {}; keeping the bindings file's", error);
  // Vsync is asked of the open window and not taken from the setting, since the driver may refuse
  // it.
  Log::Infof("window {}x{} on {}, {}", f->window_->width(), f->window_->height(), f->window_->description(),
             f->window_->vsynced() ? std::string("vsync")
             : f->pacer_.cap() > 0 ? fmt::format("no vsync: capped at {} frames per second", f->pacer_.cap())
                                   : std::string("no vsync, no frame cap"));
  return f;
}

FrontEnd::FrontEnd(Engine& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)), target_(std::make_unique<FrameTarget>()) {
  // The engine, the bindings and the screen capture now refer to this object; the destructor has
  // to take back all three.
  engine_.AddSystem(this);
  InputBindings::SetActive(&bindings_);
  Screen::SetResolution(window_->width(), window_->height());
  ScreenCapture::SetSource([this] { return target_->Read(); });
  OpenControllers();
  lastRender_ = SDL_GetPerformanceCounter();
}

FrontEnd::~FrontEnd() {
  // Cleared before anything is freed, since the source reads target_ through `this`.
  ScreenCapture::SetSource(nullptr);
  // Another set of bindings may have become active since, and that one is left in place.
  if (InputBindings::Active() == &bindings_) InputBindings::SetActive(nullptr);
  engine_.RemoveSystem(this);
  for (SDL_GameController* pad : pads_)
    if (pad) SDL_GameControllerClose(pad);
  // The renderers free their OpenGL objects while the context still exists.
  ui_.reset();
  scene_.reset();
  target_.reset();
}

// Runs at the start and again for each added device. It opens only controllers not yet held and
// puts them into free slots, so those already connected keep theirs.
void FrontEnd::OpenControllers() {
  for (int i = 0, slot = 0; i < SDL_NumJoysticks() && slot < static_cast<int>(pads_.size()); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // `i` is a position in SDL's device list and shifts as devices come and go, so open
    // controllers are recognised by instance id.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    bool open = false;
    for (SDL_GameController* p : pads_) open |= p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    if (open) continue;
    while (slot < static_cast<int>(pads_.size()) && pads_[static_cast<std::size_t>(slot)]) ++slot;
    if (slot < static_cast<int>(pads_.size())) pads_[static_cast<std::size_t>(slot)] = SDL_GameControllerOpen(i);
  }
}

void FrontEnd::WaitForNextFrame() {
  // Asked every frame, so a changed graphics option takes effect without a restart.
  FollowFrameCap();
  pacer_.Wait();
}

void FrontEnd::FollowFrameCap() {
  int wanted = GraphicsOptions::Current().frameCap;
  // Vsync paces by itself and switches the cap off. Otherwise the graphics option wins when it is
  // 0 or more, where 0 means no cap, and a negative value falls back to the setting: -1 with a
  // setting of 60 gives 60.
  int cap = window_->vsynced() ? 0 : wanted >= 0 ? wanted : settingCap_;
  // Replaced only on a change, because a new pacer starts without the old one's schedule.
  if (cap != pacer_.cap()) pacer_ = FramePacer(cap);
}

// Converts window units to pixels and flips y, as the interface counts from the bottom. In a 1000
// by 500 window with 2000 by 1000 pixels, (100, 50) becomes (200, 900). The floor of 1 keeps a
// window of size zero from dividing by zero.
Vector2 FrontEnd::PixelOf(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_->sdl(), &ww, &wh);
  float sx = static_cast<float>(window_->width()) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(window_->height()) / static_cast<float>(std::max(wh, 1));
  return {static_cast<float>(x) * sx, static_cast<float>(window_->height()) - static_cast<float>(y) * sy};
}

void FrontEnd::OnKey(const SDL_KeyboardEvent& e) {
  bool down = e.type == SDL_KEYDOWN;
  // Key repeat is left out, so holding F3 or F11 does not flicker the overlay or the window mode.
  if (down && !e.repeat) {
    if (e.keysym.sym == SDLK_F3) overlay_ = !overlay_;
    if (e.keysym.sym == SDLK_F11 || (e.keysym.sym == SDLK_RETURN && (e.keysym.mod & KMOD_ALT)))
      window_->ToggleFullscreen();
  }
  // Keys pass the filter in Handle, so inputIgnored_ is tested here, after the window shortcuts,
  // which keep working.
  if (!e.repeat && !inputIgnored_) bindings_.SetSource(SDL_GetKeyName(e.keysym.sym), down ? 1.0f : 0.0f);
}

// A free cursor's left button goes to the interface first, and a press it takes (a button under the
// cursor) is not also a game press: a click on OK fires no round. A release always reaches the
// bindings, so that nothing stays held whichever way its press went.
void FrontEnd::OnMouseButton(const SDL_MouseButtonEvent& e) {
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // While the cursor is locked the interface gets no mouse events, and the button goes straight to
  // the bindings.
  if (e.button == SDL_BUTTON_LEFT && !cursorLocked_) {
    Vector2 p = PixelOf(e.x, e.y);
    if (down) {
      UI::PointerDown(kMouse, p);
      // Asked after PointerDown, which settles whether an object took the press.
      if (UI::PointerPressing(kMouse)) return;
    } else {
      UI::PointerUp(kMouse, p);
    }
  }
  bindings_.SetSource(MouseButtonName(e.button), down ? 1.0f : 0.0f);
}

void FrontEnd::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  // Applied once, after the queue is drained, so that all events of the frame count together.
  bindings_.Apply();
}

void FrontEnd::Handle(const SDL_Event& e) {
  std::array<char, 48> name{};
  // Drops mouse, touch and controller input only. Quit, window and lifecycle events must still
  // come through, or the game could neither close nor come back from the background.
  if (inputIgnored_) {
    switch (e.type) {
      case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
      case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
      case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP: case SDL_CONTROLLERAXISMOTION: return;
      default: break;
    }
  }
  switch (e.type) {
    // Both are needed: quit_ ends the wait in WaitWhileSuspended, and the engine's request ends
    // the loop in RunRealTime.
    case SDL_QUIT: quit_ = true; engine_.RequestQuit(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e.key); break;
    case SDL_MOUSEMOTION:
      bindings_.AddMotion("Mouse X", static_cast<float>(e.motion.xrel));
      bindings_.AddMotion("Mouse Y", static_cast<float>(e.motion.yrel));
      // The bindings get the relative motion in either case; a position means something only for a
      // free cursor.
      if (!cursorLocked_) UI::PointerMove(kMouse, PixelOf(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnMouseButton(e.button); break;
    case SDL_MOUSEWHEEL: bindings_.AddMotion("Mouse Wheel", static_cast<float>(e.wheel.y)); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: OnFinger(e.tfinger); break;
    case SDL_CONTROLLERDEVICEADDED: OpenControllers(); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // For a removed device `which` is an instance id, not a list position. The emptied slot is
      // free for the next controller.
      for (SDL_GameController*& p : pads_)
        if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == e.cdevice.which) {
          SDL_GameControllerClose(p);
          p = nullptr;
        }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      bindings_.SetSource(
          PadName(name, SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button))),
          e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // An SDL axis runs from -32768 to 32767, so full deflection gives 1 one way and just beyond
      // -1 the other.
      bindings_.SetSource(
          PadName(name, SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis))),
          static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
    // The "will" and "did" events set the same flag; the second changes nothing.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: SetBackground(background_, true); break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: SetBackground(background_, false); break;
    default: break;
  }
}

// SDL counts a finger's place from the window's top left, 0 to 1 across.
void FrontEnd::OnFinger(const SDL_TouchFingerEvent& e) {
  // The y axis is flipped: e.y = 0.25 in a window 1000 pixels high gives 750.
  Vector2 p{e.x * static_cast<float>(window_->width()), (1 - e.y) * static_cast<float>(window_->height())};
  auto slot = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.down && f.id == e.fingerId; });
  if (e.type == SDL_FINGERDOWN && slot == fingers_.end())
    slot = std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.down; });
  if (slot == fingers_.end()) return;  // more fingers than slots, or one never seen going down
  // The slot's index serves as the id, not SDL's finger id, so ids stay small and are reused, as
  // the interface's fixed pointer table needs. Slot 0 becomes pointer 1 and leaves 0 to the mouse.
  int pointer = 1 + static_cast<int>(slot - fingers_.begin());
  *slot = {e.fingerId, e.type != SDL_FINGERUP, p};
  if (e.type == SDL_FINGERDOWN) UI::PointerDown(pointer, p);
  else if (e.type == SDL_FINGERUP) UI::PointerUp(pointer, p);
  else UI::PointerMove(pointer, p);
}

void FrontEnd::OnWindowEvent(const SDL_WindowEvent& e) {
  if (e.windowID != SDL_GetWindowID(window_->sdl())) return;  // a window closed before this one opened
  switch (e.event) {
    // This flag has the opposite sense of the other two: it is false while the game should rest.
    case SDL_WINDOWEVENT_FOCUS_LOST: SetBackground(focused_, false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: SetBackground(focused_, true); break;
    case SDL_WINDOWEVENT_MINIMIZED: SetBackground(minimised_, true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: SetBackground(minimised_, false); break;
    default: break;
  }
}

// One of the reasons for the background changes; the game is suspended while any holds.
void FrontEnd::SetBackground(bool& reason, bool value) {
  bool was = suspended();
  reason = value;
  // Only a change of the whole counts. A window that loses focus and is then minimised is
  // suspended once, and resumes when the last reason is gone.
  if (suspended() == was) return;
  AudioSystem* audio = AudioSystem::Current();
  if (audio) audio->SetSuspended(suspended());
  if (!suspended()) {
    Log::Info("back in the foreground");
    return;
  }
  Log::Info("in the background: suspended");
  // Counted anew for each suspension; WaitWhileSuspended lets one frame pass first.
  framesSuspended_ = 0;
  // Releases that happen while the game is away may never arrive, so keys, buttons and fingers are
  // let go now.
  bindings_.ReleaseAll();
  for (Finger& f : fingers_)
    if (f.down) {
      f.down = false;
      // Released where the finger was last seen, with the same pointer id that OnFinger gave it.
      UI::PointerUp(1 + static_cast<int>(&f - fingers_.data()), f.at);
    }
  // Tapped only while time runs, so a game already stopped gets no second Pause.
  if (Time::timeScale() > 0 && !inputIgnored_) Controls::Tap("Pause");
}

double FrontEnd::WaitWhileSuspended() {
  // One whole frame runs after the suspension begins, so that the Pause tap and the releases take
  // effect before the loop blocks.
  if (!suspended() || framesSuspended_ < 1 || quit_) return 0;
  std::uint64_t from = SDL_GetPerformanceCounter();
  SDL_Event e;
  // Sleeps in SDL until an event comes instead of spinning; after at most 250 ms it looks at the
  // conditions again.
  while (suspended() && !quit_)
    if (SDL_WaitEventTimeout(&e, 250)) Handle(e);
  // Events handled here did not go through PumpEvents, so they are applied now.
  bindings_.Apply();
  return static_cast<double>(SDL_GetPerformanceCounter() - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void FrontEnd::RunRealTime(long long frames) {
  std::uint64_t last = SDL_GetPerformanceCounter();
  auto freq = static_cast<double>(SDL_GetPerformanceFrequency());
  paced_ = true;
  // A negative count runs until the engine is asked to quit.
  for (long long n = 0; !engine_.quitRequested() && (frames < 0 || n < frames); ++n) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    // The step is the time between the starts of two frames, so it includes the pacing sleep.
    engine_.Frame(static_cast<float>(static_cast<double>(now - last) / freq));
    last = now;
    // The time away is no frame's time: the clocks go on from where they stopped.
    if (WaitWhileSuspended() > 0) last = SDL_GetPerformanceCounter();
    WaitForNextFrame();
  }
}

void FrontEnd::SyncCursor() {
  bool locked = Controls::cursorLocked(), visible = Controls::cursorVisible();
  // SDL is called only when the wish changes, not every frame.
  if (locked != cursorLocked_) {
    cursorLocked_ = locked;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  }
  if (visible != cursorVisible_) {
    cursorVisible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
}

void FrontEnd::OnRender() {
  std::uint64_t start = SDL_GetPerformanceCounter();
  auto freq = static_cast<double>(SDL_GetPerformanceFrequency());
  frameSeconds_ = static_cast<double>(start - lastRender_) / freq;
  lastRender_ = start;
  // A running average with 0 meaning no sample yet: after 16 ms, a frame of 26 ms moves it to 14.4
  // + 2.6 = 17 ms.
  smoothedFrame_ = smoothedFrame_ == 0 ? frameSeconds_ : smoothedFrame_ * 0.9 + frameSeconds_ * 0.1;

  int w = window_->width(), h = window_->height();
  // Must come before the drawing, as the interface's inset handling reads the size from Screen.
  if (w != Screen::width() || h != Screen::height()) Screen::SetResolution(w, h);
  // All layers go between Begin and Present, each over the one before. The capture source reads
  // this target, so placeholders, overlay and caption are in it too.
  target_->Begin(w, h);
  scene_->Draw(w, h);
  ui_->Draw(w, h);
  DrawPlatformPlaceholders(w, h);
  if (overlay_) DrawOverlay(w, h);
  if (!caption_.empty()) DrawCaption(w, h);
  target_->Present();
  // Taken before Swap, which may block for vsync, so the figure holds only the time spent issuing
  // the frame.
  drawSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
  window_->Swap();
  gl::CheckErrors("frame");
}

// Along the bottom edge, in the middle: the corners hold the level's counter, map and controls.
void FrontEnd::DrawOverlay(int w, int h) {
  const SceneRenderer::Stats& s = scene_->stats();
  // Zero-filled and written one short of its size, so it stays terminated when it is passed on as
  // a C string below.
  std::array<char, 24> pacing{};
  // The console steps frames back to back: no cap holds then, whatever the setting says.
  if (!paced_)
    fmt::format_to_n(pacing.data(), pacing.size() - 1, "console-stepped");
  else if (pacer_.cap() > 0)
    fmt::format_to_n(pacing.data(), pacing.size() - 1, "cap {}", pacer_.cap());
  else
    fmt::format_to_n(pacing.data(), pacing.size() - 1, "{}", window_->vsynced() ? "vsync" : "no cap");
  auto out = fmt::format_to_n(overlayText_.data(), overlayText_.size() - 1,
                              "{:.1f} ms  {:.0f} fps ({})  draw {:.1f} ms  {} draws  {} meshes  {} culled",
                              smoothedFrame_ * 1000, smoothedFrame_ > 0 ? 1 / smoothedFrame_ : 0, pacing.data(),
                              drawSeconds_ * 1000, s.drawCalls + ui_->drawCalls(), s.instances, s.culled);
  std::string_view text{overlayText_.data(), out.size};
  // A fortieth of the shorter side, but at least 14: at 1920 by 1080 the text is 27 pixels.
  float size = std::max(14.0f, static_cast<float>(std::min(w, h)) / 40.0f);
  float width = ui_->font().Measure(text, size) + size;
  float height = ui_->font().lineHeight() * size / Font::kBakePixels + size * 0.4f;
  // DrawLabel takes the top edge, so height + 4 leaves the label 4 pixels above the bottom. A
  // label wider than the window starts at the left edge.
  ui_->DrawLabel(text, {std::max(0.0f, (static_cast<float>(w) - width) / 2), height + 4}, size, Color::white(),
                 {0, 0, 0, 0.6f}, w, h);
}

// Across the middle of the top edge, below the HUD's pause button and clear of the corners' counters and map.
void FrontEnd::DrawCaption(int w, int h) {
  float size = std::max(14.0f, static_cast<float>(std::min(w, h)) / 36.0f);
  float width = ui_->font().Measure(caption_, size) + size;
  float top = static_cast<float>(h) * 0.89f;  // the label's top edge, counted from the bottom
  ui_->DrawLabel(caption_, {std::max(0.0f, (static_cast<float>(w) - width) / 2), top}, size, Color::white(),
                 {0.6f, 0.05f, 0.05f, 0.75f}, w, h);
}

// The ad stand-in's banners and full-screen ads, and the last toast while it
// lasts, where a phone would show the real ones.
void FrontEnd::DrawPlatformPlaceholders(int w, int h) {
  if (const native::Toast* toast = native::CurrentToast();
      toast && Time::realtimeSinceStartup() < toast->shownAt + toast->seconds()) {
    float size = std::max(14.0f, h / 32.0f);
    float width = ui_->font().Measure(toast->text, size) + 2 * size;
    // DrawBox takes the lower left corner: the toast is centred, with its lower edge at 12% of the
    // height.
    ui_->DrawBox({(w - width) / 2, h * 0.12f, width, size * 2}, toast->text, size, Color::white(),
                 {0.1f, 0.1f, 0.1f, 0.85f}, w, h);
  }
  ads::AdService* service = ads::AdService::Current();
  if (!service) return;
  // A member kept between frames, so its storage is reused; without clearing, last frame's ads
  // would be drawn again.
  adOverlays_.clear();
  service->Overlays(w, h, adOverlays_);
  using ads::Overlay;
  for (const Overlay& o : adOverlays_) {
    // An overlay's y counts from the top: with h = 1000, a banner at y = 0 and 100 high gets its
    // lower edge at 900.
    Rect box{static_cast<float>(o.x), static_cast<float>(h - o.y - o.height), static_cast<float>(o.width),
             static_cast<float>(o.height)};
    const char* label = o.kind == Overlay::Kind::Banner         ? "Test ad banner"
                        : o.kind == Overlay::Kind::Interstitial ? "Test interstitial ad"
                                                                : "Test rewarded video";
    // Follows the box's height but is capped for full-screen ads: with h = 1000, a banner 100 high
    // gets 35, and a full-screen ad about 55.6 instead of 350.
    float size = std::clamp(box.height * 0.35f, 12.0f, h / 18.0f);
    ui_->DrawBox(box, label, size, {0.15f, 0.15f, 0.18f, 1}, {0.93f, 0.93f, 0.9f, 0.96f}, w, h);
  }
}

void FrontEnd::OnFrameEnd(float) {
  // Counted before the events are pumped, so the frame in which the suspension begins is not
  // counted itself.
  if (suspended()) ++framesSuspended_;
  PumpEvents();
  SyncCursor();
}

}  // namespace zs
