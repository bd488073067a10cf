// RANDOM and SEED_RANDOM: checked by properties that hold for any generator (range,
// repeatability after reseeding), so the case does not depend on one generator.
~ SEED_RANDOM(42)
~ temp a = RANDOM(1, 100)
~ temp b = RANDOM(1, 100)
~ SEED_RANDOM(42)
~ temp a2 = RANDOM(1, 100)
~ temp b2 = RANDOM(1, 100)
same after reseed: {a == a2 && b == b2}
in range: {a >= 1 && a <= 100 && b >= 1 && b <= 100}
single value: {RANDOM(5, 5)}
~ temp ok = true
~ temp k = 0
- (check)
~ temp r = RANDOM(-3, 3)
{ r < -3 || r > 3:
    ~ ok = false
}
~ k = k + 1
{k < 50: -> check}
fifty in range: {ok}
-> END
