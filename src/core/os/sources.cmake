set(BOULEVARD_SOURCES
  SystemShell.cpp
)
