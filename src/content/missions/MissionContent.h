#pragma once

class Scene;

// Turns the city's mission points (the "Missions" group: each "Mission" holds its
// "PONTO" start, its "Checkpoint"s and its "Finish", in order) into playable missions:
// the controller with its labels, the checkpoints' looks and map marks, the guide arrow
// and the "bump" effect. Call after the player stage is built.
void buildMissions(Scene& scene);

// The effect a reached checkpoint leaves behind.
void registerBumpTemplate();
