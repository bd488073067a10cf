// Functions: return values, recursion, text output inside expressions, reference
// parameters (to globals and to temporaries) and functions called as statements.
VAR total = 0
~ temp local = 5
{double(21)}
{fact(6)}
~ add_to(total, 3)
~ add_to(total, 4)
Total is {total}.
~ add_to(local, 10)
Local is {local}.
~ swap_test()
Said: {say("hi")} and more.
~ say("statement call")
{describe(3)} {describe(1)}
-> END
=== function double(x) ===
~ return x * 2
=== function fact(n) ===
{ n <= 1:
    ~ return 1
}
~ return n * fact(n - 1)
=== function add_to(ref v, amount) ===
~ v = v + amount
=== function swap(ref a, ref b) ===
~ temp t = a
~ a = b
~ b = t
=== function swap_test() ===
~ temp x = 1
~ temp y = 2
~ swap(x, y)
Swapped: {x} {y}.
=== function say(what) ===
<{what}>
~ return "said"
=== function describe(n) ===
{ n:
- 1: ~ return "one"
- 2: ~ return "two"
- else: ~ return "many"
}
