// Weaves: labelled gathers and choices read as counts, loops through a gather until the
// once-only choices run out, choice text with inline logic, and DONE inside a weave.
VAR trust = 0
- (top)
Round {top}.
* (ask) [Ask] You ask{trust > 0: again}.
    ~ trust++
* (wait) Wait {trust > 0:patiently|nervously}[.] for a while.
* {ask} I {trust > 1: really} trust you[!], you say.
    ~ trust += 2
+ {top > 3} [Stop] -> finish
- (mid) After round {top}: ask {ask}, wait {wait}, mid {mid}.
{top < 6: -> top}
- (finish) Finished with trust {trust}.
* Nested
    ** Deeper
        *** Deepest
            At the bottom.
        *** Other
    -- Back up.
* ->
    Nothing left.
- Done.
-> END
