set(BOULEVARD_SOURCES
  HumanoidPose.cpp
  HumanoidPoseLibrary.cpp
  HumanoidRig.cpp
  HumanoidRigBuilder.cpp
  HumanoidControllers.cpp
)
