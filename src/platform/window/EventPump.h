#pragma once
#include <SDL.h>

#include <functional>
#include <vector>

// The one place that drains SDL's event queue in a windowed run. Services that care
// about events (input, the window itself) register a handler; the window loop pumps once
// per frame, before the frame runs. A quit request reaches Application::quit().
class EventPump {
 public:
  using Handler = std::function<void(const SDL_Event&)>;

  static int addHandler(Handler h);
  static void removeHandler(int id);
  static void pump();

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  static inline std::vector<Entry> handlers_;
  static inline int nextId_ = 1;
};
