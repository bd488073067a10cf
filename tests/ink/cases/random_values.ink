// Exact values of the seeded generator and shuffles, as the reference runtime gives them.
VAR rounds = 0
~ SEED_RANDOM(7)
{RANDOM(1, 1000)} {RANDOM(1, 1000)} {RANDOM(1, 1000)}
-> shuffles
=== shuffles ===
~ rounds = rounds + 1
{~one|two|three|four} {~a|b|c}
{rounds < 6: -> shuffles}
-> END
