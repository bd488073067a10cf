// Once-only, sticky, fallback, conditional and suppressed-text choices; nested weaves,
// labels and gathers.
VAR coins = 2
-> hub
=== hub ===
You are at the hub. (visit {hub})
* (first) [Take once] Once-only taken.
    -> hub
+ {coins > 0} Spend a coin[.] and go on
    ~ coins = coins - 1
    -> hub
* Look around[] carefully
    ** Look up
        Sky.
    ** Look down
        Ground.
    -- (looked) Done looking.
    -> hub
+ {hub > 5} [Leave] -> leave
* ->
    Only the fallback was left.
    -> leave
=== leave ===
{hub.first: You took the once-only choice.}
{hub.looked: You looked around.}
Coins left: {coins}.
* Choice with "quotes" and 'apostrophes'
* {false} Never shown
- -> END
