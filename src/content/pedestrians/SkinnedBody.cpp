/*
 * Switches all the listed visuals together, skipping empty references.
 */
#include "content/pedestrians/SkinnedBody.h"

#include "core/render/MeshVisual.h"

void SkinnedBody::show(bool on) {
  for (const Ref<MeshVisual>& v : visuals)
    if (v) v->setEnabled(on);
}
