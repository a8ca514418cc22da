set(BOULEVARD_SOURCES
  AnimStateInfo.cpp
  AnimControllerAsset.cpp
  AnimController.cpp
  AnimationService.cpp
)
