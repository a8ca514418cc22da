set(BOULEVARD_SOURCES
  InputManager.cpp
  joystick.cpp
  FixedTouchField.cpp
  ClickFixe.cpp
  InputVehicleManager.cpp
  stopAxis.cpp
)
list(APPEND BOULEVARD_SOURCES Player.cpp)
list(APPEND BOULEVARD_SOURCES SystemCamera.cpp)
list(APPEND BOULEVARD_SOURCES SpinCam.cpp)
list(APPEND BOULEVARD_SOURCES miniCAM.cpp)
