// Knots and stitches: a knot without content of its own starts at its first stitch,
// stitches reached by full and local names, DONE inside a thread, functions called in
// choice text and in conditions, and counts of stitches.
-> house
=== house ===
= hall
In the hall ({hall}).
* [Go to the kitchen] -> kitchen
* {hall > 1} [Go upstairs] -> upstairs.landing
= kitchen
In the kitchen, {count_to(3)}.
<- whisper
* The {label("pantry")} -> house.hall
=== upstairs ===
= landing
On the landing; hall seen {house.hall} times, kitchen {house.kitchen}.
-> END
=== whisper ===
Someone whispers.
-> DONE
=== function count_to(n) ===
{ n > 1:
    {count_to(n - 1)}, <>
}
{n}
=== function label(x) ===
~ return x + " door"
