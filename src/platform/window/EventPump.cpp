/*
 * Passes each queued event to every handler in the order they were registered; a quit event
 * reaches them too, after Application::quit() has been called.
 */
#include "platform/window/EventPump.h"

#include <algorithm>

#include "core/Application.h"

int EventPump::addHandler(Handler h) {
  handlers_.push_back({nextId_, std::move(h)});
  return nextId_++;
}

void EventPump::removeHandler(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void EventPump::pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) Application::quit();
    for (auto& h : handlers_) h.handler(e);
  }
}
