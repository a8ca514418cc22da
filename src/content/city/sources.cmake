set(BOULEVARD_SOURCES
  CityGenerator.cpp
  CityLayout.cpp
  CityBuildings.cpp
  CityRoads.cpp
  CityWalks.cpp
  CityMarkers.cpp
  CityLedges.cpp
  CityMissions.cpp
  CityGround.cpp
  CitySceneBuilder.cpp
  CityMapImage.cpp
  CityMaterials.cpp
  CityFacades.cpp
  CityTextures.cpp
  CityStreetLooks.cpp
  MeshBatch.cpp
)
# The map picture is written with stb (its implementation ships in libstb).
target_link_libraries(boulevard_content PRIVATE PkgConfig::STB)
