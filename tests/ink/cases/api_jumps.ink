// Jumps by path from the game, tags at a path and visit counts at a path.
VAR jumps = 0
Intro.
Second line of the intro.
* Stay
    Staying.
    -> END
=== mission ===
# mission: 2
# place: north
Mission start.
-> victory
= victory
# outcome: win
Victory {mission.victory}, mission {mission}.
* Celebrate
    Party.
    -> END
= defeat
Defeat.
-> END
=== plain ===
No tags here.
-> END
