set(BOULEVARD_SOURCES
  CarTrafficGear.cpp
  TrafficLightPosts.cpp
  DriverFigure.cpp
  CityTraffic.cpp
)
