// English labels and stat lines. Every language defines these functions with the same
// names and arguments; only the texts differ.

// Rank label for the player card and the character sheet.
=== function echo_rank(name)
{
- name == "cadet": ~ return "Cadet"
- name == "ensign": ~ return "Ensign"
- name == "lieutenant": ~ return "Lieutenant"
- name == "captain": ~ return "Captain"
- name == "major": ~ return "Major"
- name == "colonel": ~ return "Colonel"
- name == "general": ~ return "General"
- else: ~ return name
}

// Team member label for the character sheet and the portraits.
=== function echo_team(name)
{
- name == "psychologist": ~ return "Dr. Lena Hart, xenopsychologist"
- name == "marketing_agent": ~ return "Teo Marlow, Union Broadcasting"
- name == "detective": ~ return "Inspector Dara Quill"
- name == "doctor": ~ return "Dr. Yusuf Amari, physician"
- name == "hacker": ~ return "Nix, systems wizard"
- else: ~ return name
}

// A rank inside running text ("you are now Ensign Rowan"): a title, as on the card.
=== function rank_word(name)
{
- name == "cadet": ~ return "Cadet"
- name == "ensign": ~ return "Ensign"
- name == "lieutenant": ~ return "Lieutenant"
- name == "captain": ~ return "Captain"
- name == "major": ~ return "Major"
- name == "colonel": ~ return "Colonel"
- name == "general": ~ return "General"
- else: ~ return name
}

// The noun that goes with a number: plural(n, one, few, many). English needs only "one"
// and "many"; Russian uses all three, Bulgarian "one" and "few" (the count form).
=== function plural(n, one, few, many)
{ n == 1 || n == -1:
    ~ return one
}
~ return many

// "12 days left", for the countdown in running text.
=== function days_left(n)
~ return "{n} {display_days(n)} left"

// "12 knowledge points".
=== function knowledge_points(n)
~ return "{n} {plural(n, "knowledge point", "knowledge points", "knowledge points")}"

// Names that place someone at the player's side, for the story linter: a line naming
// them is only shown with the member in the team, or, for "ashka", once met_ashka is set.
=== function lint_presence(who)
{
- who == "hacker": ~ return "Nix"
- who == "ashka": ~ return "Ashka"
- else: ~ return ""
}

// The word after the number of days on the clock.
=== function display_days(n)
{ n == 1 || n == -1:
    ~ return "day"
}
~ return "days"

=== function say_prestige(n)
>>PRESTIGE_ICON>> Prestige {signed(n)}

=== function say_popularity(n)
>>POPULARITY_ICON>> Popularity {signed(n)}

=== function say_energy(n)
>>ENERGY_ICON>> Energy {signed(n)}

=== function say_days(n)
>>DAYS_ICON>> {n} {display_days(n)} {n == 1:passes|pass}. {days} {display_days(days)} left until the Council votes.

=== function say_knowledge(n)
>>KNOWLEDGE_ICON>> Knowledge {signed(n)}

=== function say_promotion()
>>RANK_ICON>> Field promotion: you are now {rank_word("{rank}")} Rowan.

=== function say_recruit(member)
>>YES_ICON>> New in your team: {echo_team("{member}")}.

=== function say_flawless()
>>YES_ICON>> Not a scratch on you. The squad will be telling this one for weeks.

=== function say_achievement(name)
{
- name == "battlefield": >>ACH_BATTLEFIELD>> {ui_ach_battlefield_title}: {ui_ach_battlefield_desc}
- name == "cult_personality": >>ACH_CULT_PERSONALITY>> {ui_ach_cult_personality_title}: {ui_ach_cult_personality_desc}
- name == "forever_war": >>ACH_FOREVER_WAR>> {ui_ach_forever_war_title}: {ui_ach_forever_war_desc}
- name == "foundation_layer": >>ACH_FOUNDATION_LAYER>> {ui_ach_foundation_layer_title}: {ui_ach_foundation_layer_desc}
- name == "spaceship_trooper": >>ACH_SPACESHIP_TROOPER>> {ui_ach_spaceship_trooper_title}: {ui_ach_spaceship_trooper_desc}
- name == "the_captain_on_the_bridge": >>ACH_THE_CAPTAIN_ON_THE_BRIDGE>> {ui_ach_the_captain_on_the_bridge_title}: {ui_ach_the_captain_on_the_bridge_desc}
- name == "the_final_frontier": >>ACH_THE_FINAL_FRONTIER>> {ui_ach_the_final_frontier_title}: {ui_ach_the_final_frontier_desc}
- name == "the_red_pill": >>ACH_THE_RED_PILL>> {ui_ach_the_red_pill_title}: {ui_ach_the_red_pill_desc}
- name == "the_space_cadet": >>ACH_THE_SPACE_CADET>> {ui_ach_the_space_cadet_title}: {ui_ach_the_space_cadet_desc}
- name == "time_machine": >>ACH_TIME_MACHINE>> {ui_ach_time_machine_title}: {ui_ach_time_machine_desc}
- name == "victors_game": >>ACH_VICTORS_GAME>> {ui_ach_victors_game_title}: {ui_ach_victors_game_desc}
}
