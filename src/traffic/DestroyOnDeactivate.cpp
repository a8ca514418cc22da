/*
 * Turns deactivation into destruction, for copies that no pool takes back.
 */
#include "traffic/DestroyOnDeactivate.h"

#include "core/scene/Scene.h"

void DestroyOnDeactivate::onDeactivate() { scene().destroy(object()); }
