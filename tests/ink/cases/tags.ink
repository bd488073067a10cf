// Line tags, tags on their own line, knot-start tags, dynamic tags and tags in choices.
# global tag
# author: Kelvane
VAR mood = "calm"
Hello # greeting # second tag
# tag before line
Line after own-line tag.
Dynamic {mood} # mood: {mood}
-> knot
=== knot ===
# knot tag
Knot text. # line in knot
* Option A # choice tag A
  After A. # after A
* [Option B # hidden tag] Shown B # shown tag
- Gathered # gather
-> END
