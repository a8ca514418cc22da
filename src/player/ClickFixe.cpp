#include "player/ClickFixe.h"
