// Tunnels: nested, with parameters, returning to a different place and ending in a choice.
VAR depth = 0
Start.
-> tunnel("one") ->
Back from the first tunnel.
-> outer ->
Back from outer.
-> chooser ->
After the chooser.
-> redirect ->
Never printed: redirect returns elsewhere.
=== tunnel(label) ===
~ depth = depth + 1
In tunnel {label} at depth {depth}.
~ depth = depth - 1
->->
=== outer ===
In outer.
-> tunnel("inner") ->
Still in outer.
->->
=== chooser ===
* Red -> colour("red") ->
* Blue -> colour("blue") ->
- Picked.
->->
=== colour(c) ===
Colour {c}.
->->
=== redirect ===
Redirecting.
->-> elsewhere
=== elsewhere ===
Elsewhere.
-> END
