/*
 * Keeps short-lived text labels in a fixed pool of slots and draws them fading out. Show fills a
 * slot, Step ages it until its lifetime ends, and Draw renders the live ones through the shared
 * text cache. The alive flag alone decides whether a slot is in use, so expiry and Clear leave the
 * storage in place for reuse.
 */
#include "engine/fx/FloatingTexts.h"

#include <algorithm>
#include <cstring>

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/TextCache.h"

namespace engine {

// Replaces the whole pool, so texts still showing are dropped. At least one slot is kept, so Show
// always has one to take over.
void FloatingTexts::Reserve(std::size_t count) { entries_.assign(std::max<std::size_t>(count, 1), Entry{}); }

void FloatingTexts::Show(std::string_view text, float x, float y, Color color, float lifetime) {
    if (entries_.empty()) Reserve(16);
    Entry* slot = nullptr;
    for (Entry& e : entries_)
        if (!e.alive) {
            slot = &e;
            break;
        }
    // With no free slot, the text with the greatest age gives way to the new one.
    if (!slot)
        slot = &*std::max_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.age < b.age; });
    // text[n] is the first byte left out; while it is a continuation byte, n moves back to the
    // start of that character, which is then dropped whole.
    std::size_t n = std::min(text.size(), MAX_BYTES);
    // Never cut inside a UTF-8 sequence.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(slot->text.data(), text.data(), n);
    slot->length = static_cast<std::uint8_t>(n);
    slot->x = x;
    slot->y = y;
    slot->age = 0;
    // The minimum keeps the division by lifetime in Draw away from zero.
    slot->lifetime = std::max(lifetime, 0.01f);
    slot->color = color;
    slot->alive = true;
}

void FloatingTexts::Step(float dt) {
    if (dt <= 0) return;
    for (Entry& e : entries_) {
        if (!e.alive) continue;
        e.age += dt;
        if (e.age >= e.lifetime) e.alive = false;
    }
}

void FloatingTexts::Clear() {
    for (Entry& e : entries_) e.alive = false;
}

std::size_t FloatingTexts::liveCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void FloatingTexts::Update() { Step(static_cast<float>(world().time().deltaTime())); }

void FloatingTexts::Draw(DrawContext& context) {
    TextStyle style;
    style.family = fontFamily;
    style.size = fontSize;
    style.style = FontStyle::Bold;
    for (const Entry& e : entries_) {
        if (!e.alive || e.length == 0) continue;
        const float t = e.age / e.lifetime;
        // Opaque for the first half of the lifetime, then a linear fade: at age 1.5 of 2 seconds,
        // t is 0.75 and alpha 0.5.
        const float alpha = t < 0.5f ? 1.0f : std::max(0.0f, 2.0f - 2.0f * t);
        const PointF at = toScreen ? toScreen(e.x, CurrentY(e)) : PointF{e.x, CurrentY(e)};
        style.color = e.color;
        // The texture is fetched first for its size, which centres the text on its point.
        const Texture* texture = context.text.Get(e.view(), style);
        if (!texture) continue;
        const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
        context.renderer.PushOpacity(alpha * static_cast<float>(e.color.a) / 255.0f);
        context.text.Draw(e.view(), style, {at.x - w / 2, at.y - h / 2});
        context.renderer.PopOpacity();
    }
}

}  // namespace engine
