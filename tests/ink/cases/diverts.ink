// Diverts: to knots, stitches, labels, variable targets, targets passed as parameters
// and comparisons of targets.
VAR target = -> place.far
-> place
=== place ===
At place.
-> near
= near
Near stitch.
-> go(-> place.far)
= far
Far stitch.
{target == -> place.far: target is far}
{target != -> place.near: target is not near}
~ target = -> ending
-> target
=== go(-> to) ===
Going.
-> to
=== ending ===
- (top) Ending {top}.
{top < 2: -> top}
-> END
