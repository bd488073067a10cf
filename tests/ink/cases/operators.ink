// Arithmetic, comparison, logic and casts, on values where ink's original runtime and the
// reference agree (no negative integer division, no INT of negatives).
VAR i = 7
VAR f = 2.5
{i + 3} {i - 10} {i * 3} {i / 2} {i % 3} {-i}
{f + 1} {f * 2} {f / 2} {i / 0.5} {i + f} {f - 3}
{i == 7} {i != 7} {i < 8} {i <= 7} {i > 7} {i >= 8}
{i > 5 && f < 3} {not (i > 5)} {i > 5 and f > 5} {i > 5 or f > 5}
{INT(3.7)} {FLOOR(3.7)} {CEILING(3.2)} {FLOAT(3)} {INT(f)}
{FLOOR(-2.5)} {CEILING(-2.5)}
{MIN(3, 9)} {MAX(3, 9)} {POW(2, 10)} {POW(4, 0.5)}
{true + 1} {true + true} {not 0} {not 3}
{"abc" == "abc"} {"abc" != "abd"} {"ab" + "cd"}
{"hello world" ? "world"} {"hello" !? "x"}
{7.0 / 2} {10 % 4} {1.0 / 4}
{i == 7.0}
-> END
