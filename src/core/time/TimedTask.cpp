/*
 * Resumes a coroutine for its first step and, at each wait, stamps its promise with the wake time
 * and the frame it suspended in.
 */
#include "core/time/TimedTask.h"

#include <stdexcept>

#include "core/scene/MissingReference.h"
#include "core/time/Time.h"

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
