set(BOULEVARD_SOURCES
  Vehicle.cpp
  VehicleAI.cpp
  NewSystemLight.cpp
  SystemDoor.cpp
  DoorCollision.cpp
)
