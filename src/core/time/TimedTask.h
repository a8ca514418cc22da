#pragma once
#include <coroutine>
#include <cstddef>
#include <utility>

// Work that spans frames, written as a coroutine of its component:
//   TimedTask Blink() { while (true) { ...; co_await seconds(0.5f); } }
// started with Component::startTask(Blink()). It runs at once up to its first wait,
// then resumes in the frame's task phase. It ends when its object is deactivated or
// destroyed, or when a step of it meets a missing reference.
class TimedTask {
 public:
  struct promise_type {
    double wakeTime = 0.0;   // game time; resumes when reached
    long suspendFrame = 0;   // never resumes in the frame it suspended in

    TimedTask get_return_object() { return TimedTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // A task's frame goes back to a list of its size when it ends and serves the next task
    // of that size, so tasks started while playing take no memory once one has run.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  TimedTask() = default;
  explicit TimedTask(Handle h) : h_(h) {}
  TimedTask(TimedTask&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  TimedTask& operator=(TimedTask&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  TimedTask(const TimedTask&) = delete;
  TimedTask& operator=(const TimedTask&) = delete;
  ~TimedTask() { destroy(); }

  bool done() const { return !h_ || h_.done(); }
  void start(long frame);
  Handle handle() const { return h_; }

 private:
  void destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

// co_await nextFrame(): resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedTask::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await seconds(s): resume in the first frame at least s seconds of game time later.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedTask::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline NextFrame nextFrame() { return {}; }
inline WaitSeconds seconds(float s) { return {s}; }
