#include "platform/render/GameWindow.h"

#include <SDL.h>
#include "platform/render/Gl.h"

#include <cstdlib>

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Undoes open in reverse: context, window, then this window's video start. Either handle may be
  // null after a failed open.
  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
GameWindow::~GameWindow() = default;

void GameWindow::preferOffscreenWithoutDisplay() {
#ifdef __EMSCRIPTEN__
  return;  // the page's canvas is the screen
#endif
  auto set = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

std::unique_ptr<GameWindow> GameWindow::open(const Config& config, std::string& error) {
  // The GL driver's own allocations stay reachable only while it stays loaded.
  keepVideoLoaded();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The renderer smooths edges itself, drawing the 3D view multisampled as the quality
  // preset asks, and presents the finished frame by a blit, which GL refuses into a
  // multisampled window: the window's own buffer stays single-sampled.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
  if (!impl->window) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
#ifndef __EMSCRIPTEN__
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
#endif
  SDL_GL_SetSwapInterval(0);  // the loop paces itself to the game's target frame rate
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

void GameWindow::keepVideoLoaded() {
  static bool kept = false;
  if (!kept) {
    preferOffscreenWithoutDisplay();
    // Stays false after a failure, so the next call tries again.
    kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
  }
}

void GameWindow::swap() { SDL_GL_SwapWindow(impl_->window); }

int GameWindow::width() const {
  int w = 0, h = 0;
  // Drawable pixels can exceed the window's size on high-DPI screens, for example 2560 for a
  // window 1280 wide.
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int GameWindow::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

// The starting point is arbitrary; only differences between two readings mean anything.
double GameWindow::now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

void GameWindow::sleep(double seconds) {
  // The fraction of a millisecond is cut off: 0.0166 s waits 16 ms, and 0.0005 s asks for 0.
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}
