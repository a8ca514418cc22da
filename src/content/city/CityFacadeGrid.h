#pragma once

// Where the windows of a house stand: one row per floor above the ground floor, centred
// on each wall at a fixed spacing. The facade textures and the lit window panes share it.
namespace CityFacadeGrid {
constexpr float FloorHeight = 3.2f;    // metres between window rows
constexpr float WindowSpacing = 4.0f;  // metres between windows along a wall
constexpr float WindowWidth = 1.4f, WindowHeight = 1.6f;
constexpr float SillHeight = 0.7f;     // metres from a floor to the bottom of its windows

// The layer of what lies flat on the walls (lit rooms, panes, shop windows): the map,
// looking straight down, leaves it out.
constexpr int WallDetailLayer = 10;
// The layer of the houses' full looks: the map draws the city's roofs in one mesh instead.
constexpr int HouseLookLayer = 11;

// Windows across a wall this wide.
constexpr int windowsAcross(float wallWidth) { return wallWidth > 2.0f ? static_cast<int>((wallWidth - 2.0f) / WindowSpacing) : 0; }
}  // namespace CityFacadeGrid
