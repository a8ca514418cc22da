#include "player/Player.h"

void Player::Damage(SceneObject&, float) {}
void Player::Jump_Ok() {}
void Player::OK_attack() {}
void Player::ExitingCar() {}
bool Player::callOperation(std::string_view) { return false; }
void Player::onStart() {}
void Player::onFrame() {}
void Player::onDestroy() {}
