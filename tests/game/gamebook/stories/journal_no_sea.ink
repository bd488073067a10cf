// The journal story without the sea: the harbor no longer offers to board a ship, the
// market's bread leads straight to land.
VAR energy = 10
VAR gold = 0
VAR ui_save_story_changed_checkpoint = "The story changed. Back to:"
VAR ui_save_story_changed_restart = "The story changed. From the start."
-> gate

=== gate ===
You stand at the gate.
* [Go to the harbor] -> harbor
* [Go to the market] -> market

=== harbor ===
>>>CHECKPOINT #1 #Harbor
~ gold = gold + 1
Ships creak {~softly|loudly|slowly|darkly}.
* [Wait] -> market

=== market ===
Stalls everywhere.
+ [Buy bread] -> land

=== land ===
Land ahead with {gold} gold.
-> END
