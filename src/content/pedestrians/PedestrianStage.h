#pragma once

class Scene;

// The city's people: the census with its report fields and commands, and the first look
// of the crowd in the camera's view; the walker spawners do the rest.
void buildPedestrians(Scene& scene);
