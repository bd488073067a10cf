#include "game/shell/InterfaceScale.h"

#include "engine/core/GameObject.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

void InterfaceScale::Apply() {
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) scaler->zoom = SettingsManager::UiScale(SettingsManager::Current());
}

void ReferenceSizeFrame::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    engine::GameObject* parent = gameObject().parent();
    auto* area = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!scaler || !area) return;
    const float zoom = scaler->zoom > 0 ? scaler->zoom : 1;
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {area->size().x * (zoom - 1), area->size().y * (zoom - 1)};
    rect->localScale = {1 / zoom, 1 / zoom};
}

}  // namespace Kelvane
