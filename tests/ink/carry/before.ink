// A story as an author first wrote it; the other files here are later edits of it.
VAR gold = 3
VAR mood = "calm"
-> gate

=== gate ===
At the gate.
* [Enter] -> camp

=== camp ===
The camp fire burns.
* [Sit] -> camp.fire

= fire
You sit by the fire.
~ gold = gold + 1
~ mood = "warm"
* [Walk on] -> road

=== road ===
The road runs north.
-> END
