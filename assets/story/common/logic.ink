// Language-independent logic. Functions named say_... print a stat line and are written
// in each language's functions.ink; everything here is identical for all languages.

// Number of secret branches investigated to the end.
=== function get_completed_knowledge_branches()
~ temp n = 0
{ knowledge_planet == knowledge_planet.extreme:
    ~ n = n + 1
}
{ knowledge_field == knowledge_field.extreme:
    ~ n = n + 1
}
{ knowledge_aggression == knowledge_aggression.extreme:
    ~ n = n + 1
}
{ knowledge_galactic_union == knowledge_galactic_union.extreme:
    ~ n = n + 1
}
~ return n

// The next level of a branch, from nothing to extreme (a branch's list knows its levels).
=== function next_level(current)
{
- current == (): ~ return LIST_MIN(LIST_ALL(current))
- current == LIST_MAX(LIST_ALL(current)): ~ return current
- else: ~ return current + 1
}

// Knowledge points a level earns (the secrets window shows the same numbers): low 1,
// medium 3, high 6, extreme 10.
=== function level_points(level)
{
- LIST_VALUE(level) == 1: ~ return 1
- LIST_VALUE(level) == 2: ~ return 3
- LIST_VALUE(level) == 3: ~ return 6
- LIST_VALUE(level) == 4: ~ return 10
- else: ~ return 0
}

=== function advance_planet()
~ knowledge_planet = next_level(knowledge_planet)
~ temp p = level_points(knowledge_planet)
~ knowledge_planet_points = knowledge_planet_points + p
~ knowledge = knowledge + p
~ say_knowledge(p)

=== function advance_field()
~ knowledge_field = next_level(knowledge_field)
~ temp p = level_points(knowledge_field)
~ knowledge_field_points = knowledge_field_points + p
~ knowledge = knowledge + p
~ say_knowledge(p)

=== function advance_aggression()
~ knowledge_aggression = next_level(knowledge_aggression)
~ temp p = level_points(knowledge_aggression)
~ knowledge_aggression_points = knowledge_aggression_points + p
~ knowledge = knowledge + p
~ say_knowledge(p)

=== function advance_union()
~ knowledge_galactic_union = next_level(knowledge_galactic_union)
~ temp p = level_points(knowledge_galactic_union)
~ knowledge_galactic_union_points = knowledge_galactic_union_points + p
~ knowledge = knowledge + p
~ say_knowledge(p)

// "+3" or "-2".
=== function signed(n)
{ n > 0:
    ~ return "+{n}"
}
~ return "{n}"

// Shows picture n on the story page and unlocks it in the gallery.
=== function show_picture(n)
~ images += images(n)
>>>IMAGE:{n}

=== function gain_prestige(n)
~ prestige = prestige + n
~ say_prestige(n)
~ check_promotion()

=== function gain_popularity(n)
~ popularity = popularity + n
~ say_popularity(n)
{ popularity >= 15:
    ~ unlock("cult_personality")
}

// Energy never rises above maxEnergy.
=== function gain_energy(n)
~ temp before = energy
~ energy = energy + n
{ energy > maxEnergy:
    ~ energy = maxEnergy
}
{ energy != before:
    ~ say_energy(energy - before)
}

=== function spend_energy(n)
~ energy = energy - n
~ say_energy(-n)

=== function spend_days(n)
~ days = days - n
{ days < 0:
    ~ days = 0
}
~ say_days(n)

=== function recruit(member)
{ team !? member:
    ~ team += member
    ~ say_recruit(member)
}

=== function unlock(name)
{
- name == "battlefield" && not ach_battlefield: ~ ach_battlefield = true
- name == "cult_personality" && not ach_cult_personality: ~ ach_cult_personality = true
- name == "forever_war" && not ach_forever_war: ~ ach_forever_war = true
- name == "foundation_layer" && not ach_foundation_layer: ~ ach_foundation_layer = true
- name == "spaceship_trooper" && not ach_spaceship_trooper: ~ ach_spaceship_trooper = true
- name == "the_captain_on_the_bridge" && not ach_the_captain_on_the_bridge: ~ ach_the_captain_on_the_bridge = true
- name == "the_final_frontier" && not ach_the_final_frontier: ~ ach_the_final_frontier = true
- name == "the_red_pill" && not ach_the_red_pill: ~ ach_the_red_pill = true
- name == "the_space_cadet" && not ach_the_space_cadet: ~ ach_the_space_cadet = true
- name == "time_machine" && not ach_time_machine: ~ ach_time_machine = true
- name == "victors_game" && not ach_victors_game: ~ ach_victors_game = true
- else: ~ return
}
~ say_achievement(name)

// Field rank follows prestige; the top rank also needs five won missions.
=== function rank_for(p)
{
- p >= 28 && missions_won() >= 5: ~ return general
- p >= 25: ~ return colonel
- p >= 20: ~ return major
- p >= 15: ~ return captain
- p >= 10: ~ return lieutenant
- p >= 5: ~ return ensign
- else: ~ return cadet
}

=== function check_promotion()
~ temp r = rank_for(prestige)
{ r > rank:
    ~ rank = r
    ~ say_promotion()
}

=== function missions_won()
~ temp n = 0
{ mission_relay.victory:
    ~ n = n + 1
}
{ mission_convoy.victory:
    ~ n = n + 1
}
{ mission_ruins.victory:
    ~ n = n + 1
}
{ mission_drones.victory:
    ~ n = n + 1
}
{ mission_rescue.victory:
    ~ n = n + 1
}
{ mission_raiders.victory:
    ~ n = n + 1
}
~ return n

// Main-mission objectives reached (the same four the objectives tracker shows).
=== function objectives_reached()
~ temp n = 0
{ rank == general:
    ~ n = n + 1
}
{ prestige > 24:
    ~ n = n + 1
}
{ knowledge >= 40:
    ~ n = n + 1
}
{ get_completed_knowledge_branches() > 2:
    ~ n = n + 1
}
~ return n

// A mission is started: the battle decides whether the player was hurt.
=== function begin_mission(energy_cost, day_cost)
~ damage_taken = true
~ spend_energy(energy_cost)
~ spend_days(day_cost)

// After a won mission: rewards, the flawless bonus and the campaign achievement.
=== function mission_won(prestige_reward, popularity_reward)
~ gain_prestige(prestige_reward)
~ temp pop = popularity_reward
{ team ? marketing_agent:
    ~ pop = pop + 1
}
~ gain_popularity(pop)
{ not damage_taken:
    ~ flawless_wins = flawless_wins + 1
    ~ say_flawless()
    ~ gain_prestige(1)
    ~ unlock("battlefield")
}
{ missions_won() == 6:
    ~ unlock("forever_war")
}
~ check_promotion()

// The game asks the runtime how often these knots were visited ("main": the player is on
// the planet; "travel_to_doria": a game can be resumed). The runtime only counts visits
// of knots that the script itself reads, so read them here.
=== function on_planet()
~ return main > 0

=== function game_in_progress()
~ return travel_to_doria > 0
