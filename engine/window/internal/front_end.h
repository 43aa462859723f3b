#pragma once
// The windowed game: the window, the scene and user-interface drawing, and
// the devices. At the end of each frame it reads the window's events (so
// that they are seen at the next input snapshot): the mouse and each finger
// become pointers of the user interface (the mouse is one more finger), keys,
// mouse and gamepads go through the bindings to the named inputs, and the
// cursor follows the controls' lock and visibility. In the render phase it
// draws the main scene and the canvases into a frame that screen captures
// read, then shows it.
// In the background (focus lost, minimised, or the system's background
// events on a phone) the game is suspended as a phone suspends it: held
// inputs and fingers go up, a running game gets the "Pause" input (what the
// pause button and Escape do), sound falls silent, and the real-time loop
// stops drawing and waits for the window to come back; it then goes on
// without counting the time away, so neither the game clock nor the audio
// clock jumps. Nothing is flushed: the store is durable at every write.
// Keys of its own: F3 shows the frame-time overlay, F11 (or Alt+Enter)
// toggles fullscreen. Without working vsync a real-time loop paces itself to
// the frame cap through WaitForNextFrame.

#include "engine/platform/ad_service.h"
#include "engine/render/internal/frame_target.h"
#include "engine/render/internal/scene_renderer.h"
#include "engine/run/engine.h"
#include "engine/ui/internal/ui_renderer.h"
#include "engine/window/frame_pacer.h"
#include "engine/window/input_bindings.h"
#include "engine/window/window.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zs {

class Settings;

class FrontEnd final : public EngineSystem {
 public:
  // Window options, the font, and the bindings file come from the settings
  // (window.width, window.height, window.fullscreen, window.vsync,
  // window.frameCap, window.frameOverlay, window.gles, ui.fontPath,
  // input.bindingsFile: a path under assets/ or an absolute one), and so do
  // the safe area's insets (window.safeAreaInsets.left, .top, .right,
  // .bottom: pixels that a phone's notch or corners take). `gles` asks for
  // OpenGL ES 3.0 whatever the setting says. Null, with the reason logged, when no window opens.
  static std::unique_ptr<FrontEnd> Open(Engine& engine, const Settings& settings, bool gles = false);
  ~FrontEnd() override;

  void OnRender() override;
  void OnFrameEnd(float unscaledSeconds) override;

  // Real frame times until the window closes, the game quits or `frames` have run (negative: no
  // end), held to the frame cap when vsync does not pace them, waiting out every suspension.
  void RunRealTime(long long frames);
  // Sleeps until the next frame is due under the frame cap; at once when vsync paces the frames.
  // The cap follows GraphicsOptions::frameCap when the game sets one.
  void WaitForNextFrame();
  bool suspended() const { return !focused_ || minimised_ || background_; }
  // Once a frame has run since the game went to the background (it takes the pause): reads the
  // window's events until it comes back or quits. The seconds it waited; 0 when it did not.
  double WaitWhileSuspended();
  // Frames per second the loop is held to; 0 when vsync paces it (or the cap is off).
  int frameCap() const { return pacer_.cap(); }

  // While set, keys, mouse, fingers and gamepads drive nothing (the window's
  // own keys still work) and going to the background presses no "Pause": a
  // replay drives the inputs, and a stray touch would make it diverge.
  void set_inputIgnored(bool ignored) { inputIgnored_ = ignored; }
  // A line shown along the top edge under the HUD's pause button (empty: none), so that a
  // watcher knows what plays, as "Replay of level4.zsr".
  void set_caption(std::string caption) { caption_ = std::move(caption); }

  bool quitRequested() const { return quit_; }
  Window& window() { return *window_; }
  InputBindings& bindings() { return bindings_; }
  const SceneRenderer::Stats& sceneStats() const { return scene_->stats(); }
  int uiDrawCalls() const { return ui_->drawCalls(); }
  bool overlayShown() const { return overlay_; }
  void set_overlayShown(bool shown) { overlay_ = shown; }
  // Seconds the last frame took between two renders (real time), and its drawing alone.
  double frameSeconds() const { return frameSeconds_; }
  double drawSeconds() const { return drawSeconds_; }

 private:
  FrontEnd(Engine& engine, std::unique_ptr<Window> window);
  void PumpEvents();
  void Handle(const SDL_Event& e);
  void OnWindowEvent(const SDL_WindowEvent& e);
  void OnFinger(const SDL_TouchFingerEvent& e);
  void OnMouseButton(const SDL_MouseButtonEvent& e);
  void SetBackground(bool& reason, bool value);
  void DrawPlatformPlaceholders(int width, int height);
  void DrawOverlay(int width, int height);
  void DrawCaption(int width, int height);
  void OnKey(const SDL_KeyboardEvent& e);
  void OpenControllers();
  void SyncCursor();
  void FollowFrameCap();
  Vector2 PixelOf(int x, int y) const;  // window coordinates → drawable pixels, bottom-up

  Engine& engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<FrameTarget> target_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  InputBindings bindings_;
  FramePacer pacer_{0};
  int settingCap_ = 60;  // window.frameCap
  std::array<SDL_GameController*, 4> pads_{};
  bool quit_ = false;
  bool overlay_ = false;
  bool paced_ = false;  // frames run by RunRealTime, which holds the cap (the console runs them unpaced)
  bool inputIgnored_ = false;
  std::string caption_;
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
  bool focused_ = true, minimised_ = false, background_ = false;
  int framesSuspended_ = 0;
  // The fingers on the screen: the pointer of slot i is i + 1 (the mouse is 0).
  struct Finger {
    SDL_FingerID id = 0;
    bool down = false;
    Vector2 at{0, 0};
  };
  std::array<Finger, 10> fingers_{};
  std::uint64_t lastRender_ = 0;
  double frameSeconds_ = 0;
  double smoothedFrame_ = 0;
  double drawSeconds_ = 0;
  std::array<char, 160> overlayText_{};
  std::vector<ads::Overlay> adOverlays_;  // kept between frames: no allocation per frame
};

}  // namespace zs
