// Visit counts, READ_COUNT, TURNS_SINCE, TURNS and CHOICE_COUNT across choices.
VAR loops = 0
-> hub
=== hub ===
hub {hub}, side {side}, inner {side.inner}, turns {TURNS()}, since side {TURNS_SINCE(-> side)}.
* Side -> side
* Other -> side.inner
+ {loops > 2} Finish -> finish
+ Loop
    ~ loops = loops + 1
    Looping ({CHOICE_COUNT()} choices here).
    -> hub
=== side ===
Side ({side}, {READ_COUNT(-> side)}).
-> hub
= inner
Inner ({inner}, side {side}).
-> hub
=== finish ===
Done: hub {hub}, side {side}, inner {side.inner}, turns {TURNS()}.
-> END
