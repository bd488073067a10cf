// A story used only for lookups, never continued: interface texts in variables, functions
// that build texts from lists and numbers, tags of knots, all read before the first line.
LIST ranks = cadet, (ensign), lieutenant, captain
VAR ui_title = "Кельвейн"
VAR ui_continue = "Continue"
VAR ui_days_left = "days left"
VAR rank = ensign
VAR days = 34
The story text is never read.
-> END
=== function rank_title() ===
{ rank:
- cadet: ~ return "Cadet"
- ensign: ~ return "Ensign"
- lieutenant: ~ return "Lieutenant"
- else: ~ return "Captain"
}
=== function days_text(n) ===
~ return "{n} {ui_days_left}"
=== function promote() ===
~ rank = rank + 1
~ return rank_title()
=== mission_north ===
# mission: 1
# difficulty: 3
Northern mission.
-> END
