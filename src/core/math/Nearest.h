#pragma once

// Keeps the candidate offered with the smallest distance (the first of equals): the
// "nearest such thing" search the game makes over lane points, doors, ledges and people.
template <class T>
struct Nearest {
  T* best = nullptr;
  float distance = 0.0f;  // the best one's; 0 while there is none

  void offer(T* candidate, float d) {
    if (candidate && (!best || d < distance)) {
      best = candidate;
      distance = d;
    }
  }
};
