#pragma once

// The player character as a template: resource "Player". Its object carries the tag
// "Body", the mover, the humanoid rig with the player's animation controller, ragdoll
// bones (kinematic until death), the ForwardCam pivot, and its first child is the point
// the cameras follow. The three hit volumes are there but inactive.
inline constexpr const char* PlayerTemplatePath = "Player";

// Registers the template once; later calls do nothing.
void registerPlayerTemplate();
