// Stopping, cycle and once-only sequences, in text and in a loop; conditionals and
// switch blocks.
VAR n = 0
-> loop
=== loop ===
~ n = n + 1
{n}: {stopping|one|two|last} {&cycle a|cycle b} {!once|twice} {~only}
{
- n == 1: first pass
- n == 2: second pass
- else: later pass
}
{ n % 2:
- 0: even
- 1: odd
}
{ stopping:
    - Multi one.
    - Multi two.
}
{n < 5: -> loop}
-> END
