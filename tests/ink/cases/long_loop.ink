// A long silent computation before the first line: many runtime steps in one Continue().
VAR total = 0
~ total = sum_to(3000)
Sum is {total}.
-> END
=== function sum_to(n) ===
{ n <= 0:
    ~ return 0
}
~ return n + sum_to(n - 1)
