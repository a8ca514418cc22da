set(BOULEVARD_SOURCES
  InputManager.cpp
  joystick.cpp
  FixedTouchField.cpp
  ClickFixe.cpp
  InputVehicleManager.cpp
  stopAxis.cpp
)
