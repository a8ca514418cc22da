/*
 * Gives the UI tests a ready stage: a runtime with the input system, a scene holding one canvas, a
 * fixed screen size, and helpers that place boxes and step frames. Screen, input and time control
 * are static state shared by every test in the process, so SetUp sets them afresh and TearDown
 * puts input and screen back. A fixture that overrides either method has to call the base one,
 * first in SetUp and last in TearDown.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/Canvas.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"

// Records the touches a target hears.
struct TouchLog : Component {
  struct Entry {
    std::string what;
    PointerEvent e;
  };
  std::vector<Entry> entries;
  void onPress(const PointerEvent& e) override { entries.push_back({"press", e}); }
  void onDrag(const PointerEvent& e) override { entries.push_back({"drag", e}); }
  void onRelease(const PointerEvent& e) override { entries.push_back({"release", e}); }
  int count(const std::string& what) const {
    int n = 0;
    for (auto& en : entries) n += en.what == what;
    return n;
  }
  // Searches from the newest entry back and returns null if there is none. The pointer leads into
  // the vector, so the next recorded touch may invalidate it.
  const Entry* last(const std::string& what) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->what == what) return &*it;
    return nullptr;
  }
};

// A 1920x1080 screen (scale 1) with one canvas, the input system and a runtime to step.
struct UiFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  SceneObject* canvas = nullptr;

  void SetUp() override {
    TimeControl::reset();
    Input::reset();
    Screen::width = 1920;
    Screen::height = 1080;
    runtime.addService(std::make_unique<InputSystem>());
    runtime.setScene(std::make_unique<Scene>("ui"));
    scene = runtime.scene();
    canvas = &scene->create("Canvas");
    canvas->add<Canvas>();
    canvas->add<UiRect>();
  }
  void TearDown() override {
    Input::reset();
    Screen::width = 1920;
    Screen::height = 1080;
  }

  // A rectangle under parent (the canvas by default) anchored bottom left by its min corner.
  SceneObject& box(const std::string& name, Vec2 min, Vec2 size, SceneObject* parent = nullptr,
                   Rgba color = Rgba::white()) {
    // Anchor and pivot are both the bottom left corner, so min is an offset from the parent's own
    // corner, not from the screen's.
    SceneObject& o = scene->create(name, parent ? parent : canvas);
    o.add<UiRect>().place({0, 0}, min, size, {0, 0});
    o.add<UiImage>().color = color;
    return o;
  }
  void frame() { runtime.frame(1.0f / 60.0f); }
};
