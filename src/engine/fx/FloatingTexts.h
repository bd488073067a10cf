#pragma once
// engine::FloatingTexts: short texts that rise and fade where something happened (a
// pickup, a hit), drawn by the engine. A fixed pool: once reserved, showing a text copies it
// into a slot's own buffer and allocates nothing (texts longer than the buffer are cut);
// a full pool gives the oldest slot to the new text.
//
// Positions are in the owner's units, mapped to window pixels by `toScreen`; a text rises
// `rise` units over its lifetime and fades out over its last half.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"

namespace engine {

class FloatingTexts : public Drawable {
public:
    static constexpr std::size_t MAX_BYTES = 63;
    struct Entry {
        std::array<char, MAX_BYTES + 1> text{};
        std::uint8_t length = 0;
        float x = 0, y = 0;
        float age = 0, lifetime = 0;
        Color color = colors::WHITE;
        bool alive = false;
        std::string_view view() const { return {text.data(), length}; }
    };

    std::function<PointF(float x, float y)> toScreen;
    float pixelsPerUnit = 1.0f;
    float rise = 1.0f;        // units over a lifetime
    int fontSize = 30;        // pixels
    std::string fontFamily = "PT Sans";

    void Reserve(std::size_t count);
    void Show(std::string_view text, float x, float y, Color color, float lifetime = 2.0f);
    void Step(float dt);
    void Clear();

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t liveCount() const;
    // Where a live entry is now, in the owner's units (it rises).
    float CurrentY(const Entry& entry) const { return entry.y + rise * entry.age / entry.lifetime; }

    void Draw(DrawContext& context) override;

protected:
    void Update() override;

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
