// Five hundred printed lines on one page, for the frame benchmark.
VAR ui_continue = "Continue."
-> character_creation
=== character_creation ===
~ temp i = 0
- (loop)
~ i = i + 1
Line {i}: the column of text keeps growing while the jungle hums beyond the camp's fence.
{ i < 500: -> loop }
* [On] -> END
