// A small story for the battle tests: the tutorial, a two-level mission, a mission whose
// board index does not exist, and the end.
VAR energy = 3
VAR max_energy = 5
VAR damage_taken = true
VAR ui_fuel = "fuel"
VAR ui_mission_objective = "Objective"
VAR ui_look_up = "Look up"
VAR ui_look_down = "Look down"
VAR ui_collectable = "item"
VAR ui_level = "Level"
VAR ui_of = " of "
VAR ui_modal_yes = "Yes"
VAR ui_modal_no = "No"
VAR ui_restart_mission = "Restart mission"
VAR ui_quit_mission = "Abandon mission"
VAR ui_confirm_restart = "Restart the mission?"
VAR ui_confirm_abort = "Abandon the mission?"
VAR ui_victory = "Victory"
VAR ui_defeat = "Defeat"
VAR ui_mission_success = "The parts are in."
VAR ui_mission_failed = "The squad falls back."
VAR ui_menu = "Menu"
VAR ui_tips = "Tips"
VAR ui_continue_btn = "Continue"
VAR ui_retry_btn = "Retry"

-> start

=== start ===
The story begins.
-> DONE

=== tutorial_mission ===
# description: the drill
# rewards: none
# energy: 0
# time: 0 days
# difficulty: EASY
# mission: 0
# levels: 1
# objective: crates
# maxItems: 1
>>>TUTORIAL
-> DONE
= victory
Drill won.
-> DONE
= defeat
Drill lost.
-> DONE

=== mission_test ===
# description: a test mission
# rewards: none
# energy: 1
# time: 1 day
# difficulty: EASY
# mission: 1
# levels: 2
# objective: parts
# maxItems: 1
>>>BATTLE
-> DONE
= victory
Mission won.
-> DONE
= defeat
Mission lost.
-> DONE

=== the_end ===
The end.
-> END
