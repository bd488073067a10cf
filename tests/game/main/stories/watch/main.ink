// A story an author edits while the game runs: the live reload tests copy this folder
// and change its files. camp.ink includes road.ink, so the includes nest.
INCLUDE ui.ink
INCLUDE camp.ink
VAR gold = 3
-> gate

=== gate ===
At the gate.
* [Enter] -> camp
