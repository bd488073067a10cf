// Glue joins lines across newlines, diverts and function calls.
Start <>
-> joined
=== joined ===
<> of the line.
Before glue
<> and after glue.
{add(2, 3)} is the sum <>
, glued after a function.
A <>
{true: conditional}
<> text.
-> part_two
=== part_two ===
Left <>
    <> right.
Line with trailing glue <>
-> END
=== function add(a, b) ===
~ return a + b
