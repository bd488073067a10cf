// A small story for the story page tests: one knot per situation the page must handle.
VAR ui_continue = "Continue."
VAR ui_error_empty = "The page is empty."
VAR ui_go_back = "Go back"
VAR ui_go_to_world_map = "Open the map"
VAR ui_go_to_secrets = "Investigate"
VAR ui_load_strategy_game = "Start the drill"
VAR ui_restart_from_available_checkpoints = "Checkpoints"
VAR ui_start_new_game = "New game"
VAR ui_to_battle = "To battle"
VAR ui_warning_restart_game = "Start a new game?"
VAR ui_modal_yes = "Yes"
VAR ui_modal_no = "No"
VAR ui_show_image = "Show picture"
VAR ui_hide_image = "Hide picture"
VAR nothing = ""

-> character_creation

=== character_creation ===
The first line.
>>>IMAGE:3
>>META>> A word from the author.
>>ENERGY_ICON>> Energy rises.
>>META>> >>META_ICON>> A remark with its icon.
Not a battle >>>BATTLE
* [Take the high road] -> high_road
* [Continue.] -> appended
* [<0>A locked door] -> high_road
* [Wait] -> high_road

=== appended ===
More lines follow.
And one more.
* [Continue.] -> appended_again
* [Stop here] -> high_road

=== appended_again ===
The third part.
* [Done] -> high_road

=== high_road ===
A new page begins.
* [Back to the start] -> character_creation
* [Go on] -> story_end

=== battle_only ===
>>>BATTLE
-> DONE

=== map_offer ===
The map is ready.
>>>MAP
-> DONE

=== secrets_offer ===
>>>SECRETS
Something is hidden here.
-> DONE

=== tutorial_offer ===
>>>TUTORIAL
-> DONE

=== story_end ===
The end.
-> END

=== main ===
The camp, once more.
* [Rest] -> high_road

=== checkpoint_bad ===
>>>CHECKPOINT #x #Broken
A line after a broken checkpoint.
* [On] -> high_road

=== checkpoint_good ===
>>>CHECKPOINT #7 #The gate
A line after a checkpoint.
* [On] -> high_road

=== checkpoint_continue ===
>>>CHECKPOINT #8 #Before the gate
A line before the gate.
* [Continue.] -> appended

=== empty_line ===
Before.
{nothing}
After. #a tag #another
* [On] -> high_road

=== locked_first ===
A door and a gate.
* [<0>The locked door] -> high_road
* [The open gate] -> main

=== two_pictures ===
>>>IMAGE:2
>>>IMAGE:5
Two pictures.
* [On] -> high_road

=== long_page ===
~ temp i = 0
- (loop)
~ i = i + 1
Line {i} of a long page, long enough to wrap onto a second row of text in the column.
{ i < 40: -> loop }
* [Continue.] -> long_more
* [On] -> high_road

=== long_more ===
A line appended below the long page.
* [On] -> high_road

=== lone_continue ===
A short line to read.
* [Continue.] -> lone_after

=== lone_after ===
After the pause.
* [Done] -> high_road

=== long_read ===
The first of many lines on a long page, read aloud one after another.
The second line of the long page.
The third line of the long page.
The fourth line of the long page.
The fifth line of the long page.
The sixth line of the long page.
The seventh line of the long page.
The eighth line of the long page.
The ninth line of the long page.
The tenth line of the long page.
The eleventh line of the long page.
The twelfth line of the long page.
The thirteenth line of the long page.
The fourteenth line of the long page.
The fifteenth line of the long page.
The sixteenth line of the long page.
The seventeenth line of the long page.
The eighteenth line of the long page.
The nineteenth line of the long page.
The twentieth line of the long page.
* [The end of the page] -> high_road
