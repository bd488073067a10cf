// A small story for the main scene's panel and side windows: the stats the displays
// follow, two good mission knots of the map and one with a broken tag, the four secrets
// and a hub that offers the map and the secrets.
VAR ui_continue = "Continue."
VAR ui_go_back = "Go back"
VAR ui_go_to_world_map = "Open the map"
VAR ui_go_to_secrets = "Investigate"
VAR ui_to_battle = "To battle"
VAR ui_modal_yes = "Yes"
VAR ui_modal_no = "No"
VAR ui_current_energy = "Energy: "
VAR ui_main_menu = "Main menu"
VAR ui_main_mission = "Main mission"
VAR ui_main_mission_countdown = "until the vote"
VAR ui_mysteries_investigation = "Mysteries"
VAR ui_reach_knowledge = "Gather 40 knowledge"
VAR ui_reach_prestige = "More than 24 prestige"
VAR ui_reach_rank_general = "Become a general"
VAR ui_secrets_fully_unveiled = "secrets unveiled"
VAR ui_show_text = "Story"
VAR ui_world_map = "World map"
VAR ui_character_sheet = "Character sheet"
VAR ui_protagonist = "Alex Rowan"
VAR ui_gallery = "Gallery"
VAR ui_checkpoints = "Checkpoints"
VAR ui_load = "Load"
VAR ui_close = "Close"
VAR ui_save_error = "Could not save the picture: "
VAR ui_save_success = "Picture saved."
VAR ui_options = "Options"
VAR ui_accept = "Accept"
VAR ui_camp_one = "Camp One"
VAR ui_difficulty = "Difficulty"
VAR ui_checkpoints_none = "No checkpoints yet."
// Only one difficulty word: the others show the story's own value.
VAR ui_difficulty_hard = "Tough"
VAR ui_mission_description = "Briefing"
VAR ui_rewards = "Rewards"
VAR ui_task = "Task"
VAR ui_time = "Time"
VAR ui_already_investigated = "Already followed."
VAR ui_investigate_button = "Investigate"
VAR ui_mysteries = "Mysteries"
VAR ui_mysteries_subtitle = "Pick a lead."
VAR ui_planet_discovery = "Planet"
VAR ui_planet_discovery_tooltip = "The planet."
VAR ui_cullman_field = "Field"
VAR ui_cullman_field_tooltip = "The field."
VAR ui_zuvad_aggression = "Aggression"
VAR ui_zuvad_aggression_tooltip = "The raids."
VAR ui_galactic_union = "Union"
VAR ui_galactic_union_tooltip = "The Union."
VAR ui_total = "Total"
VAR ui_total_tooltip = "All points."
VAR ui_core_stats = "Core stats"
VAR ui_energy = "Energy"
VAR ui_knowledge_points = "Knowledge points"
VAR ui_popularity = "Popularity"
VAR ui_prestige = "Prestige"
VAR ui_team = "Team"

VAR prestige = 5
VAR popularity = 3
VAR energy = 4
VAR maxEnergy = 8
VAR days = 30
VAR knowledge = 0
VAR knowledge_planet_points = 0
VAR knowledge_field_points = 0
VAR knowledge_aggression_points = 0
VAR knowledge_galactic_union_points = 0
LIST knowledge_level = low, medium, high, extreme
VAR knowledge_planet = ()
VAR knowledge_field = ()
VAR knowledge_aggression = ()
VAR knowledge_galactic_union = ()
LIST rank = (cadet), ensign, general
LIST team = psychologist, marketing_agent, detective, doctor, hacker
LIST images = picture_01_normal
VAR damage_taken = false

-> landing

=== landing ===
The shuttle lands.
* [Step out] -> main

=== function echo_rank(name)
{
- name == "cadet": ~ return "Cadet"
- name == "general": ~ return "General"
- else: ~ return name
}

=== function echo_team(name)
{
- name == "detective": ~ return "Inspector Quill"
- name == "hacker": ~ return "Nix"
- else: ~ return name
}

=== function display_days(n)
{ n == 1:
    ~ return "day"
}
~ return "days"

=== function get_completed_knowledge_branches()
~ temp n = 0
{ knowledge_planet == extreme:
    ~ n = n + 1
}
{ knowledge_field == extreme:
    ~ n = n + 1
}
{ knowledge_aggression == extreme:
    ~ n = n + 1
}
{ knowledge_galactic_union == extreme:
    ~ n = n + 1
}
~ return n

=== main ===
The camp.
* [Missions] -> board
* [Leads] -> leads
* [Rest] -> main

=== board ===
Pick a job.
>>>MAP
-> DONE

=== leads ===
Pick a lead.
>>>SECRETS
-> DONE

=== mission_relay ===
# description: restore the relay
# rewards: +3 prestige
# energy: 1
# time: 2 days
# difficulty: MEDIUM
# mission: 1
# levels: 2
# objective: relay parts
# maxItems: 3
The relay mission begins.
>>>BATTLE
-> DONE
= victory
The relay hums.
-> main
= defeat
The relay stays dark.
-> main

=== mission_convoy ===
# description: escort the convoy
# rewards: +2 popularity
# energy: 1
# time: 1 day
# difficulty: HARD
# mission: 2
# levels: 1
# objective: supply crates
# maxItems: 4
The convoy mission begins.
>>>BATTLE
-> DONE
= victory
The convoy arrives.
-> main
= defeat
The convoy is lost.
-> main

=== mission_ruins ===
# description: secure the ruins
# rewards: none
# energy: 1
# time: 1 day
# difficulty: EASY
# mission: 3x
# levels: 1
# objective: crystals
# maxItems: 2
The ruins.
-> DONE

=== secrets ===
No lead.
-> main

=== doria_discovery ===
~ knowledge_planet = low
The planet lead.
-> main

=== kulman_field ===
~ knowledge_field = medium
The field lead.
-> main

=== dorians_aggression ===
The raids lead.
-> main

=== galactic_union ===
The Union lead.
-> main

=== evaluation ===
The Council hears your report.
-> END
