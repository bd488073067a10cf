/*
 * Gathers constant tables of names that are matched by exact spelling, so a renamed script item
 * has to be renamed here too. The names of one subject differ between tables and cannot be derived
 * from each other: the list "knowledge_field" goes with the knot "kulman_field" and the text
 * "ui_cullman_field". Array sizes are written out: one entry too many does not compile, but one
 * too few leaves an empty name at the end, so change the size together with the entries. A missing
 * text does not stop UiTexts, which returns the bare key, so the gap would show on screen.
 */
#pragma once
// What the program requires of a story script: the variables it reads, writes and
// observes with their types, the list items it looks for, the knots it jumps to or
// counts visits of, the functions it evaluates and the user-interface keys. The game and
// the story linter share these tables.

#include <array>
#include <string_view>

namespace Kelvane::StoryContract {

// The kinds of value a rule can ask for. Integer comes first and is thus the zero value, which a
// row left out of VARIABLES would take along with an empty name.
enum class VarType { Integer, Boolean, List, Text };

// One row of VARIABLES. The name is a view and owns nothing; that holds because the rows are built
// from string literals, which last as long as the program.
struct VariableRule {
    std::string_view name;
    VarType type;
};

// Entries that belong together across tables: an "ach_" flag has two texts in UI_KEYS, formed by
// putting "ui_" in front and "_title" or "_desc" behind, so "ach_battlefield" goes with
// "ui_ach_battlefield_title" and "ui_ach_battlefield_desc". A new flag needs its row here and both
// keys there. The four "_points" integers stand beside the lists of the same stem:
// "knowledge_planet_points" and "knowledge_planet".
inline constexpr std::array<VariableRule, 29> VARIABLES = {{
    {"prestige", VarType::Integer},
    {"popularity", VarType::Integer},
    {"energy", VarType::Integer},
    {"maxEnergy", VarType::Integer},
    {"days", VarType::Integer},
    {"knowledge", VarType::Integer},
    {"knowledge_planet_points", VarType::Integer},
    {"knowledge_field_points", VarType::Integer},
    {"knowledge_aggression_points", VarType::Integer},
    {"knowledge_galactic_union_points", VarType::Integer},
    {"rank", VarType::List},
    {"team", VarType::List},
    {"images", VarType::List},
    {"knowledge_planet", VarType::List},
    {"knowledge_field", VarType::List},
    {"knowledge_aggression", VarType::List},
    {"knowledge_galactic_union", VarType::List},
    {"ach_battlefield", VarType::Boolean},
    {"ach_cult_personality", VarType::Boolean},
    {"ach_forever_war", VarType::Boolean},
    {"ach_foundation_layer", VarType::Boolean},
    {"ach_spaceship_trooper", VarType::Boolean},
    {"ach_the_captain_on_the_bridge", VarType::Boolean},
    {"ach_the_final_frontier", VarType::Boolean},
    {"ach_the_red_pill", VarType::Boolean},
    {"ach_the_space_cadet", VarType::Boolean},
    {"ach_time_machine", VarType::Boolean},
    {"ach_victors_game", VarType::Boolean},
    {"damage_taken", VarType::Boolean},
}};

// List items the program looks for, by list variable.
inline constexpr std::array<std::string_view, 5> TEAM_ITEMS = {"psychologist", "marketing_agent", "detective",
                                                               "doctor", "hacker"};
// A single item rather than a table. It is an item name, not a variable, so it has no row in
// VARIABLES.
inline constexpr std::string_view RANK_GOAL_ITEM = "general";
// These four also stand in VARIABLES as List, so a name changed here must change there. They run
// in the same order as SECRET_KNOTS: planet, field, aggression, galactic union.
inline constexpr std::array<std::string_view, 4> SECRET_LISTS = {"knowledge_planet", "knowledge_field",
                                                                 "knowledge_aggression", "knowledge_galactic_union"};
// Kept from the lowest level to the highest; insert a new one at its rank, not at the end.
inline constexpr std::array<std::string_view, 4> SECRET_LEVELS = {"low", "medium", "high", "extreme"};

// Knots the program jumps to or counts visits of.
inline constexpr std::array<std::string_view, 13> KNOTS = {
    "intro", "character_creation", "main", "travel_to_doria", "evaluation", "tutorial_mission", "the_end",
    "doria_discovery", "kulman_field", "dorians_aggression", "galactic_union", "secrets",
    "tutorial_mission.defeat"};
// A subset of KNOTS, repeated in the same order, so a new secret knot goes into both tables. By
// position "doria_discovery" stands with "knowledge_planet" and "dorians_aggression" with
// "knowledge_aggression"; keep this order in step with SECRET_LISTS.
inline constexpr std::array<std::string_view, 4> SECRET_KNOTS = {"doria_discovery", "kulman_field",
                                                                 "dorians_aggression", "galactic_union"};

// The user-interface texts, read from the lookup runtime.
inline constexpr std::array<std::string_view, 158> UI_KEYS = {
    "ui_continue", "ui_error_empty", "ui_go_back", "ui_go_to_secrets", "ui_go_to_world_map",
    "ui_load_strategy_game", "ui_restart_from_available_checkpoints", "ui_start_new_game",
    "ui_to_battle", "ui_warning_restart_game", "ui_hide_image", "ui_show_image", "ui_modal_no",
    "ui_modal_yes", "ui_current_energy", "ui_main_menu", "ui_main_mission",
    "ui_main_mission_countdown", "ui_mysteries_investigation", "ui_reach_knowledge",
    "ui_reach_prestige", "ui_reach_rank_general", "ui_secrets_fully_unveiled", "ui_show_text",
    "ui_world_map", "ui_character_sheet", "ui_protagonist", "ui_gallery", "ui_checkpoints", "ui_checkpoints_none",
    "ui_options", "ui_accept", "ui_camp_one", "ui_difficulty", "ui_mission_description",
    "ui_rewards", "ui_task", "ui_time", "ui_already_investigated", "ui_cullman_field_tooltip",
    "ui_zuvad_aggression_tooltip", "ui_galactic_union_tooltip", "ui_investigate_button",
    "ui_mysteries", "ui_mysteries_subtitle", "ui_planet_discovery_tooltip", "ui_total_tooltip",
    "ui_cullman_field", "ui_zuvad_aggression", "ui_galactic_union", "ui_planet_discovery",
    "ui_total", "ui_core_stats", "ui_energy", "ui_knowledge_points", "ui_popularity",
    "ui_prestige", "ui_team", "ui_save_error", "ui_save_success", "ui_load", "ui_close",
    "ui_apply", "ui_audio", "ui_fancy", "ui_font_size", "ui_font_style", "ui_language", "ui_large",
    "ui_line_height", "ui_music", "ui_music_enable", "ui_music_volume", "ui_normal", "ui_small",
    "ui_sound", "ui_sound_enable", "ui_sound_volume", "ui_text", "ui_warning_language_reset",
    "ui_collectable", "ui_fuel", "ui_confirm_abort", "ui_confirm_quit", "ui_confirm_restart",
    "ui_continue_btn", "ui_defeat", "ui_enemies", "ui_enemies_tip", "ui_energy_tip", "ui_level",
    "ui_level_exit", "ui_level_exit_tip", "ui_look_down", "ui_look_up", "ui_menu",
    "ui_mission_failed", "ui_mission_objective", "ui_mission_objective_tip",
    "ui_mission_objective_tip_2", "ui_mission_success", "ui_movement", "ui_movement_tip",
    "ui_movement_tip_2", "ui_next_tip", "ui_of", "ui_quit_mission", "ui_restart_mission",
    "ui_retry_btn", "ui_show_tips", "ui_tips", "ui_to_achieve_victory", "ui_victory",
    "ui_you_need_to_have", "ui_resume_game", "ui_version", "ui_ach_battlefield_desc",
    "ui_ach_battlefield_title", "ui_ach_cult_personality_desc", "ui_ach_cult_personality_title",
    "ui_ach_forever_war_desc", "ui_ach_forever_war_title", "ui_ach_foundation_layer_desc",
    "ui_ach_foundation_layer_title", "ui_ach_spaceship_trooper_desc",
    "ui_ach_spaceship_trooper_title", "ui_ach_the_captain_on_the_bridge_desc",
    "ui_ach_the_captain_on_the_bridge_title", "ui_ach_the_final_frontier_desc",
    "ui_ach_the_final_frontier_title", "ui_ach_the_red_pill_desc", "ui_ach_the_red_pill_title",
    "ui_ach_the_space_cadet_desc", "ui_ach_the_space_cadet_title", "ui_ach_time_machine_desc",
    "ui_ach_time_machine_title", "ui_ach_victors_game_desc", "ui_ach_victors_game_title",
    "ui_achievements", "ui_copyright", "ui_credits", "ui_date_posted", "ui_date_posted_date",
    "ui_exit", "ui_extras", "ui_latest_news", "ui_modal_exit_game", "ui_modal_new_game",
    "ui_new_game", "ui_news_date_1", "ui_news_date_2", "ui_news_date_3", "ui_news_text_1",
    "ui_news_text_2", "ui_news_text_3", "ui_creater_character", "ui_intro_title", "ui_skip_intro"};

}  // namespace Kelvane::StoryContract
