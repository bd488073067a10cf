// Newlines and spaces: empty lines collapse, inline logic and functions that print nothing
// or print text mid-line, spaces before glue and around diverts, text after a tunnel.
VAR on = true
Line one.


Line two after blank lines.
A{on: }B and A {not on: x} B and A{""}B.
Mid-line {say()} call and {nothing()}end.
{nothing()}
Start {on: -> tail |} never.
=== tail ===
 tail after a divert.
Trailing spaces before glue   <>
   and leading spaces after it.
-> tun ->
After the tunnel.
{on:
    First branch line.
    Second branch line.
}
{not on:
    Hidden.
}
Last line.
-> END
=== tun ===
In tunnel, no newline <>
->->
=== function say() ===
said
=== function nothing() ===
~ return
