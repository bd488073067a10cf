// The journal story with its variable "gold" renamed "coins": saved states that hold
// "gold" no longer fit; every choice is still there.
VAR energy = 10
VAR coins = 0
VAR ui_save_story_changed_checkpoint = "The story changed. Back to:"
VAR ui_save_story_changed_restart = "The story changed. From the start."
-> gate

=== gate ===
You stand at the gate.
* [Go to the harbor] -> harbor
* [Go to the market] -> market

=== harbor ===
>>>CHECKPOINT #1 #Harbor
~ coins = coins + 1
Ships creak {~softly|loudly|slowly|darkly}.
* [Board a ship] -> sea
* [Wait] -> market

=== market ===
Stalls everywhere.
+ [Buy bread] -> sea

=== sea ===
~ coins = coins + 5
The sea is {~calm|rough|grey|green} today.
* [Sail on] -> land

=== land ===
Land ahead with {coins} coins.
-> END
