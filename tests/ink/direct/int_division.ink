// Integer division and INT() of negatives truncate toward zero, as ink's original runtime
// does (inkjs floors them instead).
VAR a = -7
{a / 2} {7 / -2} {a % 2} {-8 / 2}
{INT(-3.5)} {INT(-0.5)} {FLOOR(-3.5)} {a / 2.5}
-> END
