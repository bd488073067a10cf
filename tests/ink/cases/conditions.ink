// Conditionals: nested blocks, else-if chains, switches on numbers and strings, inline
// conditions with empty branches, and conditions that call functions.
VAR level = 2
VAR name = "b"
{ level > 1:
    High.
    { name == "a":
        Name a.
    - else:
        Name not a.
    }
- else:
    Low.
}
{
- level == 0: zero
- level == 1: one
- level == 2: two
- else: many
}
{ name:
- "a": letter a
- "b": letter b
- else: other letter
}
Before{level > 5: never} after.
Empty branch [{level < 0: x}] kept, [{level > 0:z|y}] too.
{is_even(level): even|odd} {is_even(level + 1): even|odd}
{ not is_even(3) and level >= 2:
    Both hold.
}
-> END
=== function is_even(x) ===
~ return x % 2 == 0
