set(BOULEVARD_SOURCES
  CarTemplates.cpp
  CarLamps.cpp
  CarDamage.cpp
  ParkedCars.cpp
)
