set(BOULEVARD_SOURCES
  OrbitCamera.cpp
  ShakeSource.cpp
  CameraRigService.cpp
)
