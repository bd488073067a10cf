// A small story for saves carried over story updates: a checkpoint, a variable the
// changed builds rename, a knot they remove, and a shuffle that needs the saved seed.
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
* [Board a ship] -> sea
* [Wait] -> market

=== market ===
Stalls everywhere.
+ [Buy bread] -> sea

=== sea ===
~ gold = gold + 5
The sea is {~calm|rough|grey|green} today.
* [Sail on] -> land

=== land ===
Land ahead with {gold} gold.
-> END
