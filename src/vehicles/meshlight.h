#pragma once
#include <string>

#include "core/render/MaterialRef.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Ref.h"

// One lamp of a car: a slot in the material list of one renderer, lit or dark.
struct meshlight {
  std::string name;        // for the designer
  bool Overlap = false;    // brake lamp that doubles as a tail lamp
  Ref<MeshVisual> mesh_;   // its object's tag "broked" means the glass is gone
  MaterialRef On;
  MaterialRef Off;
  int MatINT = 0;          // slot in mesh_'s material list
};
