/*
 * Opens an SDL window with an OpenGL context and keeps it only if the driver gave the kind and
 * version asked for. Open goes in a fixed order: video subsystem, GL attributes, window, context,
 * checks, swap interval. A failure up to the checks is logged and returns null, and the unique_ptr
 * tears down what was already made; missing vsync is only logged.
 */
#include "engine/window/window.h"

#include "engine/core/log.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace zs {

std::unique_ptr<Window> Window::Open(const Options& o) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warningf("no window: {}", SDL_GetError());
    return nullptr;
  }
  // The attributes are read when the window loads its GL library: each window may choose anew.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, o.gles ? "1" : "0");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::unique_ptr<Window> w(new Window);
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                flags);
  if (!w->window_) {
    Log::Warningf("no window: {}", SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  const char* wanted = o.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  if (!w->context_) {
    Log::Warningf("no {} context: {}", wanted, SDL_GetError());
    return nullptr;
  }
  // epoxy gives versions as major times 10 plus minor, so 33 is 3.3. The first test catches the
  // wrong kind: an ES context when desktop was asked for makes both sides false, hence equal. Both
  // calls need a current context, which SDL_GL_CreateContext has set.
  if (epoxy_is_desktop_gl() == o.gles || epoxy_gl_version() < (o.gles ? 30 : 33)) {
    Log::Warningf("no {} context: the driver gave {} {}.{}", wanted, epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES",
                  epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return nullptr;
  }
  w->gles_ = o.gles;
  if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync)
    Log::Infof("vsync is not available: {}", SDL_GetError());
  // Read back: some drivers accept the interval and ignore it.
  w->vsynced_ = o.vsync && SDL_GL_GetSwapInterval() != 0;
  w->fullscreen_ = o.fullscreen;
  // ES drivers begin their version with "OpenGL ES"; desktop ones give the number alone.
  w->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) +
                    (o.gles ? " (" : " (OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ")";
  return w;
}

Window::~Window() {
  // The context goes before the window it was made for; either is null when Open gave up early.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::width() const {
  int w = 0, h = 0;
  // Asked afresh on each call, so it follows a resize. On a high-DPI display, a window 1280 wide
  // at a scale of 2 gives 2560.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

}  // namespace zs
