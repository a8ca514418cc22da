set(BOULEVARD_SOURCES
  Vehicle.cpp
  SystemDoor.cpp
  DoorCollision.cpp
)
