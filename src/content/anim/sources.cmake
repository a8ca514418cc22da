set(BOULEVARD_SOURCES
  HumanoidPose.cpp
  HumanoidPoseLibrary.cpp
  HumanoidRig.cpp
  HumanoidRigBuilder.cpp
  FigureMeshes.cpp
  HumanoidControllers.cpp
)
