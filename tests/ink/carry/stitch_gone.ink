// The stitch the reader stands in is gone; its knot remains.
VAR gold = 3
VAR mood = "calm"
-> gate

=== gate ===
At the gate.
* [Enter] -> camp

=== camp ===
The camp fire is out.
* [Walk on] -> road

=== road ===
The road runs north.
-> END
