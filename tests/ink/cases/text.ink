// Plain text, escapes, interpolation, whitespace handling and non-ASCII text.
VAR name = "Ана"
Hello, world.
Привет, {name}! Ünïcödé ✓ text.
Escapes: \{braces\}, a \| bar, a back\\slash and a \# hash.
   Leading and trailing spaces are trimmed.   
Two   inner   spaces   stay.
{name} has {2 + 3} coins and {1.5 * 2} kilos.
A line with a comment // here
/* a block
comment */ after a block comment.
Empty interpolation: [{""}].
-> END
