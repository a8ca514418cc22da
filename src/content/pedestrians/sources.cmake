set(BOULEVARD_SOURCES
  PedestrianTemplates.cpp
  PedestrianStage.cpp
  NpcBody.cpp
  EnemyTemplates.cpp
  EnemyStage.cpp
  SkinnedBody.cpp
)
