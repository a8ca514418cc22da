/*
 * Runs the due HTTP callbacks whenever the input phase is processed.
 */
#include "core/net/NetworkSystem.h"

#include "core/net/HttpClient.h"

void NetworkSystem::processInput(Scene&) { HttpClient::deliverAll(); }
