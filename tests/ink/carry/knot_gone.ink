// The whole knot the reader stands in is gone.
VAR gold = 3
VAR mood = "calm"
-> gate

=== gate ===
At the gate, again.
* [Walk on] -> road

=== road ===
The road runs north.
-> END
