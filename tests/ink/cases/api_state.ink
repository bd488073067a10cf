// State round trip: variables, lists, visit counts, temporaries, the call stack inside a
// tunnel and a thread, sequences and offered choices survive save and load.
VAR score = 0
LIST keys = (brass), silver, gold
-> hub
=== hub ===
~ temp here = TURNS() * 10
Hub {hub}: score {score}, keys {keys}, {stopping|first|second|third} {&A|B}, temp {here}.
<- side_thread
+ Score -> scoring
+ Key -> key
+ {TURNS() > 4} Leave -> leave
=== scoring ===
~ score = score + 5
-> tunnel ->
-> hub
=== key ===
~ keys += gold
~ keys -= brass
Keys now {keys}.
-> hub
=== side_thread ===
* Thread choice
    In the thread, turn {TURNS()}.
    -> hub
=== tunnel ===
~ temp t = score
In tunnel with {t}.
+ Deep
    Deep in the tunnel with {t}.
- Out of tunnel.
->->
=== leave ===
Left with score {score} and {keys}, hub seen {hub} times.
-> END
