#pragma once
// Kelvane::CursorManager: a software cursor. It draws the chosen cursor texture at the
// mouse position (minus the hot spot) on top of what was drawn before it, so put it on the
// last root object of the scene (or in the persistent scene). UpdateCursor switches
// between the normal and the restricted picture.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/gfx/Drawable.h"

namespace Kelvane {

enum class CursorType : std::int32_t { Normal = 0, Restricted = 1 };

enum class CursorMode : std::int32_t { Auto = 0, ForceSoftware = 1 };

class CursorManager : public engine::Drawable {
public:
    std::string normalCursor = "ui/cursor.png";      // asset paths (texture cache)
    std::string restrictedCursor = "ui/cursor.png";
    CursorMode cursorMode = CursorMode::ForceSoftware;
    engine::Vector2 hotSpot{};
    float size = 32;  // drawn size in pixels (the longer side)

    void UpdateCursor(CursorType cursorType);
    const std::string& currentCursor() const { return current_; }

    void Draw(engine::DrawContext& context) override;

protected:
    void Start() override;

private:
    std::string current_;
    std::string failed_;
};

}  // namespace Kelvane
