#pragma once
#include <string>

#include "content/ShapeMesh.h"
#include "content/vehicles/CarDamage.h"
#include "core/render/Mesh.h"

// What the eye reads a model by, beyond its boxes. Metres.
struct CarStyle {
  float noseDrop;       // the bonnet's front below the body's top
  float tailDrop;       // the boot's end below it
  float screenRun;      // along the car, the windscreen's climb from bonnet to roof
  float rearRun;        // the rear window's fall from roof to boot
  float tumblehome;     // the glasshouse's top width against its base
  float pillarEvery;    // between side pillars; 0: one pillar at the door's back edge
  bool panelVan;        // no side windows behind the cab
};

// A car's rounded body, built from its boxes (the collider's) and its wheels: a lower body
// with arches over the wheels and its skirts down over the tyres' tops, a glasshouse with
// sloped screens, a roof with pillars, and panels that are pieces of the same skin. Each
// mesh is made for the frame its object stands in (position and scale under the root).
class CarBodyMesh {
 public:
  static constexpr float WheelRestY = -0.22f;  // the wheels' centres under the root with the car at rest

  // `far`: fewer points, for the low-detail traffic seen from afar.
  CarBodyMesh(const CarBodyShape& shape, const CarStyle& style, float wheelbase, float wheelRadius, bool far = false);

  // The root's body: submesh 0 paint, 1 dark trim (underside, arch liners, grille).
  MeshRef lower() const;
  MeshRef glass(const Vec3& at, const Vec3& size) const;
  MeshRef roof(const Vec3& at, const Vec3& size) const;
  // The skin piece of a damage panel by its name ("PanelBonnet", ...); null for another name.
  MeshRef panel(const std::string& name, const Vec3& at, const Vec3& size) const;

  // Where lamps sit: the heights of the front and rear faces' lamp rows, the boot's top.
  float frontLampY() const { return noseTop_ - 0.1f; }
  float rearLampY() const { return tailTop_ - 0.1f; }
  float tailTop() const { return tailTop_; }

 private:
  float topAt(float z) const;
  float bottomAt(float z) const;
  float halfWidthAt(float z) const;

  CarBodyShape s_;
  CarStyle style_;
  float wheelbase_, archRadius_, wheelY_;
  float front_, back_, top_, sill_, noseTop_, tailTop_, cabinFront_, cabinBack_, roofTop_;
  int around_;   // points a ring
  float step_;   // m between rings along the body
  ShapeMesh::Loft body_, house_;
};
