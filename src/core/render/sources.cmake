set(BOULEVARD_SOURCES
  Material.cpp
  Mesh.cpp
  Texture.cpp
  TrailEmitter.cpp
  ParticleEmitter.cpp
)
