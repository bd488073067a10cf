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

// The intro never reaches character creation: it offers the same choice for ever.
-> intro

=== intro ===
The intro goes round.
+ [Round again] -> intro

=== character_creation ===
Never reached.
-> END
