set(BOULEVARD_SOURCES
  LimitMap.cpp
  TIME.cpp
  MOTO.cpp
  Storm.cpp
)
