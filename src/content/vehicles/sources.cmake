set(BOULEVARD_SOURCES
  CarTemplates.cpp
  ParkedCars.cpp
)
