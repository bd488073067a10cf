// A variable the state holds is gone.
VAR gold = 3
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
* [Walk on] -> road

=== road ===
The road runs north.
-> END
