set(BOULEVARD_SOURCES
  Loading.cpp
)
