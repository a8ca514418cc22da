set(BOULEVARD_SOURCES
  CarTemplates.cpp
  CarBodyMesh.cpp
  CarLamps.cpp
  CarDamage.cpp
  ParkedCars.cpp
)
