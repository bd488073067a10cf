// Observed variables change inside Continue, from a function, by the game and by list ops.
VAR energy = 3
VAR items = ()
VAR name = "none"
LIST stuff = knife, rope, lamp
~ energy = energy - 1
Energy now {energy}.
~ drain(2)
~ items += knife
~ items += rope
~ name = "Vera"
~ energy = energy
Same value assigned again.
* Rest
    ~ energy = 10
    Rested.
- -> END
=== function drain(n) ===
~ energy = energy - n
