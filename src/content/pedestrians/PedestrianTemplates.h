#pragma once
#include <string>
#include <vector>

// The townspeople under "Npc/" (four looks, each with its own courage, pace and things
// to carry), the "Fear" emitter left where someone dies and the "sangue" blood splash.
void registerPedestrianTemplates();
// The names under "Npc/", in the order the pedestrian pool takes them.
std::vector<std::string> pedestrianTemplateNames();
