set(BOULEVARD_SOURCES
  RigidBody.cpp
  CollisionShape.cpp
  CharacterMover.cpp
  FrictionCurve.cpp
  PhysicsWheel.cpp
  Physics.cpp
)
