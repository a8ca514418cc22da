set(BOULEVARD_SOURCES
  CarTemplates.cpp
  CarBodyMesh.cpp
  CarLamps.cpp
  CarSkin.cpp
  CarDamage.cpp
  ParkedCars.cpp
)
