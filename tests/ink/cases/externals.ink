// External functions: bound ones are called (also inside text and conditions), unbound
// ones fall back to the story's own function of the same name.
EXTERNAL add(a, b)
EXTERNAL shout(text)
EXTERNAL nothing()
Sum {add(2, 3)}.
{shout("hey")}
~ nothing()
{add(1, 1) == 2: two}
* Next
- Again {add(10, 5)}.
-> END
=== function add(a, b) ===
~ return a * 100 + b
=== function shout(text) ===
~ return text + "!"
=== function nothing() ===
~ return
