// Declarations shared verbatim by every language. The program reads, writes and observes
// these names; their types and initial values must not differ between languages.

// Core stats (integers).
VAR energy = 10
VAR maxEnergy = 10
VAR prestige = 0
VAR popularity = 0
// Days left until the Union Council votes on Doria's fate: the main mission's countdown.
VAR days = 34

// Knowledge: the total and the points earned in each secret branch.
VAR knowledge = 0
VAR knowledge_planet_points = 0
VAR knowledge_field_points = 0
VAR knowledge_aggression_points = 0
VAR knowledge_galactic_union_points = 0

// Secret branch levels: empty until the first lead of the branch is followed. Each
// branch is its own list, so that its value always knows the four levels it can reach
// (LIST_ALL of it lists them, even while it is empty).
LIST knowledge_planet = low, medium, high, extreme
LIST knowledge_field = low, medium, high, extreme
LIST knowledge_aggression = low, medium, high, extreme
LIST knowledge_galactic_union = low, medium, high, extreme

// Field rank in the Doria expedition, and the crew recruited so far.
LIST rank = (cadet), ensign, lieutenant, captain, major, colonel, general
LIST team = psychologist, marketing_agent, detective, doctor, hacker

// Pictures unlocked for the gallery: picture N is unlocked by picture_NN_normal.
LIST images = picture_01_normal, picture_02_normal, picture_03_normal, picture_04_normal, picture_05_normal, picture_06_normal, picture_07_normal, picture_08_normal, picture_09_normal, picture_10_normal, picture_11_normal, picture_12_normal, picture_13_normal, picture_14_normal

// Achievements. The program writes the stored flags into a new story, so an
// achievement earned in one game stays earned in the next.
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

// Set true when a mission starts; the program sets it false after a victory in which
// no enemy hit the player.
VAR damage_taken = false

// Story state that only the script reads.
LIST background = pilot, engineer, diplomat, marine
VAR nix_covered = false
VAR took_helm = false
VAR ashka_trust = 0
VAR flawless_wins = 0
VAR left_planet = false
VAR told_truth = false
// Ashka has introduced herself (the trading post, or a lead that brings you to her).
VAR met_ashka = false
// Varga has told you that Maren Oduya asked for you.
VAR knows_oduya = false
// The rank the hub last named, so that a promotion is mentioned once.
VAR hub_rank = cadet
// The envoy's midnight offer: 0 not made yet, 1 accepted, 2 refused, 3 recorded for Quill.
VAR vey_answer = 0
