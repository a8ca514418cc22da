#pragma once
#include <string>
#include <vector>

// The enemies under "Enemy/" ("Enemy/Thug", "Enemy/Bruiser"): dark jackets and caps,
// brave and tough, each with its guide, a ragdoll, a fist and a kicking foot and a bottle.
void registerEnemyTemplates();
std::vector<std::string> enemyTemplateNames();
