#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context through libepoxy,
// or an OpenGL ES 3.0 one as a phone has (through EGL, as SDL does there),
// resizable, high-DPI aware (sizes are drawable pixels), with vsync and a
// fullscreen toggle. Without working vsync the caller paces the frames
// itself (see FramePacer).

#include <memory>
#include <string>

struct SDL_Window;

namespace zs {

class Window {
 public:
  struct Options {
    int width = 1280;  // pixels of the window before scaling for the display
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool gles = false;  // OpenGL ES 3.0 instead of desktop OpenGL 3.3 core
    std::string title = "zshooter";
  };

  // Null, with the reason logged, when there is no display or no OpenGL 3.3 (ES 3.0).
  static std::unique_ptr<Window> Open(const Options& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Swap();
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Whether swaps wait for the display: vsync asked for and taken by the driver.
  bool vsynced() const { return vsynced_; }
  bool gles() const { return gles_; }
  // The size of the drawable in pixels.
  int width() const;
  int height() const;
  SDL_Window* sdl() const { return window_; }
  // "llvmpipe (OpenGL 4.5 (Core Profile) Mesa 22.3.6)", "llvmpipe (OpenGL ES 3.2 Mesa 22.3.6)", for the log.
  const std::string& description() const { return description_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsynced_ = false;
  bool gles_ = false;
  std::string description_;
};

}  // namespace zs
