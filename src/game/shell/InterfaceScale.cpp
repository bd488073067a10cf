/*
 * Copies the scale of the current settings into the CanvasScaler beside it, and does nothing where
 * there is none.
 */
#include "game/shell/InterfaceScale.h"

#include "engine/core/GameObject.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

void InterfaceScale::Apply() {
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) scaler->zoom = SettingsManager::UiScale(SettingsManager::Current());
}

}  // namespace Kelvane
