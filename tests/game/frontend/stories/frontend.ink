// A small story for the front-end tests: an intro with a meta line, a continue choice,
// three choices and the character-creation marker, then a knot that makes a game
// resumable.
VAR ach_battlefield = false
VAR ach_cult_personality = false
VAR ach_forever_war = false
VAR ach_foundation_layer = false
VAR ach_spaceship_trooper = false
VAR ach_the_captain_on_the_bridge = false
VAR ach_the_final_frontier = false
VAR ach_the_red_pill = false
VAR ach_the_space_cadet = false
VAR ach_time_machine = false
VAR ach_victors_game = false
VAR ui_continue = "Onward."
VAR ui_skip_intro = "Skip intro"
VAR ui_creater_character = "Create your character"
VAR ui_intro_title = "Incoming"
VAR ui_date_posted = "Posted:"
VAR ui_date_posted_date = "1 May 2026"
VAR ui_news_date_1 = "1 May 2026"
VAR ui_news_date_2 = "2 April 2026"
VAR ui_modal_new_game = "Start again?"
VAR ui_modal_exit_game = "Leave?"
VAR ui_version = "Version "
VAR ui_gallery = "Pictures"
LIST images = picture_01_normal, picture_02_normal, picture_03_normal
VAR ui_ach_time_machine_title = "Time machine"
VAR ui_ach_time_machine_desc = "Go back."

-> intro

=== intro ===
>>META>> A remark.
First line.
* [Continue.]
-
Second line.
* [One]
    One taken.
* [Two]
    Two taken.
* [Three]
    Three taken.
-
* [Onward.]
-
>>>CREATE_CHARACTER
Last words.
-> DONE

=== character_creation ===
Creation.
+ [Go] -> travel_to_doria

=== travel_to_doria ===
Travel.
+ [Again] -> travel_to_doria

=== only_choices ===
* [Left] -> DONE
* [Right] -> DONE

=== no_marker ===
Nothing to create.
-> DONE
