/*
 * Finds the provider again on each call, so none is held here.
 */
#include "game/shell/ClickSound.h"

#include "engine/core/World.h"

namespace Kelvane {

void PlayClickSound(engine::World& world) {
    if (ClickSound* sound = world.services().Find<ClickSound>()) sound->AudioBtnClick();
}

}  // namespace Kelvane
