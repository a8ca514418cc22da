/*
 * Looks the camera up once at start, then re-aims the object at it every frame.
 */
#include "world/FixDirection.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

void FixDirection::onStart() { cam_ = scene().mainCamera(); }

void FixDirection::onFrame() { object().lookAt(cam_->position()); }
