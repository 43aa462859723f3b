#pragma once
// The windowed game: the window, the scene and user-interface drawing, and
// the devices. At the end of each frame it reads the window's events (so
// that they are seen at the next input snapshot): mouse and touch become
// pointer events of the user interface, keys, mouse and gamepads go through
// the bindings to the named inputs, and the cursor follows the controls'
// lock and visibility. In the render phase it draws the main scene and the
// canvases into a frame that screen captures read, then shows it.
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
  // window.frameCap, window.frameOverlay, ui.fontPath, input.bindingsFile: a
  // path under assets/ or an absolute one). Null, with the reason logged, when no window opens.
  static std::unique_ptr<FrontEnd> Open(Engine& engine, const Settings& settings);
  ~FrontEnd() override;

  void OnRender() override;
  void OnFrameEnd(float unscaledSeconds) override;

  // Sleeps until the next frame is due under the frame cap; at once when vsync paces the frames.
  void WaitForNextFrame() { pacer_.Wait(); }
  // Frames per second the loop is held to; 0 when vsync paces it (or the cap is off).
  int frameCap() const { return pacer_.cap(); }

  bool quitRequested() const { return quit_; }
  Window& window() { return *window_; }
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
  void DrawPlatformPlaceholders(int width, int height);
  void DrawOverlay(int width, int height);
  void OnKey(const SDL_KeyboardEvent& e);
  void OpenControllers();
  void SyncCursor();
  Vector2 PixelOf(int x, int y) const;  // window coordinates → drawable pixels, bottom-up

  Engine& engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<FrameTarget> target_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  InputBindings bindings_;
  FramePacer pacer_;
  std::array<SDL_GameController*, 4> pads_{};
  bool quit_ = false;
  bool overlay_ = false;
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
  std::uint64_t lastRender_ = 0;
  double frameSeconds_ = 0;
  double smoothedFrame_ = 0;
  double drawSeconds_ = 0;
  std::array<char, 160> overlayText_{};
  std::vector<ads::Overlay> adOverlays_;  // kept between frames: no allocation per frame
};

}  // namespace zs
