set(BOULEVARD_SOURCES
  LimitMap.cpp
)
