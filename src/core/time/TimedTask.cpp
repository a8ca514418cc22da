#include "core/time/TimedTask.h"

#include <stdexcept>

#include "core/scene/MissingReference.h"
#include "core/time/Time.h"

namespace {
constexpr std::size_t FrameStep = 64;      // bytes between two size classes
constexpr std::size_t FrameClasses = 64;   // frames up to 4 KiB are kept; bigger ones come and go
struct FreeFrame {
  FreeFrame* next;
};
// Tasks run on the main thread only, with the components that start them.
FreeFrame* freeFrames[FrameClasses] = {};

std::size_t frameClass(std::size_t size) { return (size + FrameStep - 1) / FrameStep; }
}  // namespace

void* TimedTask::promise_type::operator new(std::size_t size) {
  const std::size_t c = frameClass(size);
  if (c >= FrameClasses) return ::operator new(size);
  if (FreeFrame* f = freeFrames[c]) {
    freeFrames[c] = f->next;
    return f;
  }
  return ::operator new(c * FrameStep);
}

void TimedTask::promise_type::operator delete(void* frame, std::size_t size) {
  const std::size_t c = frameClass(size);
  if (c >= FrameClasses) return ::operator delete(frame);
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = freeFrames[c];
  freeFrames[c] = f;
}

void TimedTask::promise_type::unhandled_exception() {
  try {
    // Rethrows the current exception so the handlers can sort it by type; one they don't match
    // leaves this function.
    throw;
  } catch (const MissingReference&) {
    // A missing reference ends the task quietly; other faults surface.
  } catch (const std::out_of_range&) {
  }
}

void NextFrame::await_suspend(TimedTask::Handle h) const noexcept {
  h.promise().wakeTime = Time::time();
  h.promise().suspendFrame = Time::frameCount();
}

void WaitSeconds::await_suspend(TimedTask::Handle h) const noexcept {
  h.promise().wakeTime = Time::time() + seconds;
  h.promise().suspendFrame = Time::frameCount();
}

void TimedTask::start(long frame) {
  if (!h_) return;
  h_.promise().suspendFrame = frame;
  h_.resume();
}
