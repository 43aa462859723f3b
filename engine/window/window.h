#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context through libepoxy,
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
    std::string title = "zshooter";
  };

  // Null, with the reason logged, when there is no display or no OpenGL 3.3.
  static std::unique_ptr<Window> Open(const Options& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Swap();
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Whether swaps wait for the display: vsync asked for and taken by the driver.
  bool vsynced() const { return vsynced_; }
  // The size of the drawable in pixels.
  int width() const;
  int height() const;
  SDL_Window* sdl() const { return window_; }
  // "Mesa llvmpipe (OpenGL 4.5 core)" and the like, for the log.
  const std::string& description() const { return description_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsynced_ = false;
  std::string description_;
};

}  // namespace zs
