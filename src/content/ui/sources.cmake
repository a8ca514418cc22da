set(BOULEVARD_SOURCES
  UiTranslations.cpp
  SampleHud.cpp
  ShapeLayout.cpp
)
