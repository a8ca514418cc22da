set(BOULEVARD_SOURCES
  Vehicle.cpp
  VehicleAI.cpp
  VehicleLowDetail.cpp
  NewSystemLight.cpp
  SystemDoor.cpp
  DoorCollision.cpp
)
