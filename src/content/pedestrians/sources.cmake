set(BOULEVARD_SOURCES
  PedestrianTemplates.cpp
  PedestrianStage.cpp
  SkinnedBody.cpp
)
