#include "platform/web/Page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>

namespace {

// The page's index.html fills in these hooks of Module; a page without them loses nothing.
EM_JS(void, boulevard_page_show, (const char* message), {
  if (Module.boulevardShow) Module.boulevardShow(UTF8ToString(message));
});

EM_JS(void, boulevard_page_keep_settings, (), {
  if (Module.boulevardStorage) Module.boulevardStorage.save();
});

EM_JS(void, boulevard_page_started, (), {
  if (Module.boulevardStarted) Module.boulevardStarted();
});

// The page's own frame loop rather than emscripten's, whose runner ends the loop for good on
// any JavaScript error. An error thrown by a browser call inside a frame (the C++ ones are
// caught in the frame) is written to the console and the next frame runs; a trap of the
// game's own code stops the game with its reason on the page, since its state is gone.
EM_JS(void, boulevard_page_run, (int frame, int paced), {
  const step = wasmTable.get(frame);
  const channel = new MessageChannel();
  const next = paced ? () => requestAnimationFrame(run) : () => channel.port2.postMessage(0);
  channel.port1.onmessage = () => run();
  function run() {
    try {
      step();
    } catch (e) {
      if (e instanceof WebAssembly.RuntimeError) {
        if (Module.boulevardShow) Module.boulevardShow('boulevard: the game stopped: ' + e.message);
        return;
      }
      console.error('boulevard: a frame failed in the browser and the game goes on: ' + (e && e.message || e));
    }
    next();
  }
  next();
});

}  // namespace

namespace Page {

double now() { return emscripten_get_now(); }

void canvasCssSize(double& width, double& height) {
  width = height = 0;
  emscripten_get_element_css_size("#canvas", &width, &height);
}

double devicePixelRatio() { return emscripten_get_device_pixel_ratio(); }

void fitDrawingBuffer(int width, int height) {
  int now = 0, nowHeight = 0;
  emscripten_get_canvas_element_size("#canvas", &now, &nowHeight);
  if (now != width || nowHeight != height) emscripten_set_canvas_element_size("#canvas", width, height);
}

void show(const std::string& message) { boulevard_page_show(message.c_str()); }

void keepSettings() { boulevard_page_keep_settings(); }

void announceStarted() { boulevard_page_started(); }

void runFrames(void (*frame)(), bool paced) {
  // In wasm a function pointer is its index in the function table.
  boulevard_page_run(static_cast<int>(reinterpret_cast<std::intptr_t>(frame)), paced ? 1 : 0);
  emscripten_exit_with_live_runtime();  // main ends; the page's frames go on
}

void quit(int code) {
  emscripten_force_exit(code);
  __builtin_unreachable();
}

}  // namespace Page
