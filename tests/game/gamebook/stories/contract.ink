// A small story that meets the gamebook's contract, for the gamebook tests.
LIST rank = cadet, (lieutenant), captain, general
LIST team = psychologist, marketing_agent, detective, doctor, hacker
LIST images = picture_01_normal, picture_02_normal
LIST knowledge_planet = low, medium, high, extreme
LIST knowledge_field = low, medium, high, extreme
LIST knowledge_aggression = low, medium, high, extreme
LIST knowledge_galactic_union = low, medium, high, extreme

VAR prestige = 5
VAR popularity = 7
VAR energy = 10
VAR maxEnergy = 100
VAR days = 1
VAR knowledge = 0
VAR knowledge_planet_points = 0
VAR knowledge_field_points = 0
VAR knowledge_aggression_points = 0
VAR knowledge_galactic_union_points = 0
VAR damage_taken = true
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
VAR ui_continue = "Continue."
VAR ui_start_new_game = "Start a new game"

Welcome aboard.
* [Begin] -> travel_to_doria

=== function echo_rank(r)
{ r:
- "cadet": ~ return "Cadet"
- "lieutenant": ~ return "Lieutenant"
- "captain": ~ return "Captain"
- else: ~ return "General"
}

=== function echo_team(m)
~ return "Member " + m

=== function display_days(d)
{ d == 1:
    ~ return "day"
}
~ return "days"

=== function get_completed_knowledge_branches()
~ temp n = 0
{ knowledge_planet == knowledge_planet.extreme:
    ~ n++
}
{ knowledge_field == knowledge_field.extreme:
    ~ n++
}
~ return n

=== travel_to_doria ===
The ship hums.
~ days = days + 1
~ prestige = prestige + 1
* [Land] -> main

=== main ===
You stand on Doria.
~ team += hacker
~ images += picture_01_normal
* [Win a medal]
    ~ ach_battlefield = true
    A medal for you.
    -> main_after
* [Rest]
    -> main_after

= main_after
~ energy = energy - 1
~ rank = captain
* [Leave] -> evaluation

=== tutorial_mission ===
# description: first steps
# rewards: prestige
# energy: one
# time: short
# difficulty: easy
# mission: 0
# levels: 2
# objective: Reach the exit.
# maxItems: 3
The drill begins.
>>>BATTLE
-> DONE
= victory
You won the drill.
-> main
= defeat
You lost the drill.
-> main

=== mission_bad ===
# description: x
# rewards: x
# energy: x
# time: x
# difficulty: hard
# mission: 99
# levels: 1
# objective: x
# maxItems: 1
Bad.
-> DONE

=== evaluation ===
~ ach_battlefield = false
You leave the planet.
-> the_end

=== the_end ===
The end.
-> END
