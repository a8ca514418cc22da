#pragma once

class Scene;
class SystemRadio;

// The city's one background channel, heard the same everywhere: the city on foot, the
// car radio at the wheel (two songs back to back), the rain while it falls. Its music
// volume follows the in-game panel's "Music" slider, so the panel must be built first.
SystemRadio& buildCityRadio(Scene& scene);
