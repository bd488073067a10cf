// Strings: comparison, containment, building from pieces, values of every type printed
// inside text, and non-ASCII text in choices and tags.
LIST fruit = apple, (pear), plum
VAR word = "ёжик"
VAR n = 3
VAR ratio = 1.25
VAR yes = true
~ temp built = word + " " + "и" + " " + "ёлка"
{built}
{word == "ёжик"} {word != "ёж"} {built ? "ёлка"} {built !? "xyz"}
{"" == ""} {"a" + 1} {"b" + 2.5} {"c" + yes}
n={n} ratio={ratio} yes={yes} fruit={fruit} none={()}
{n > 2: many|few} {ratio * 4} {ratio * 2}
* Выбор «один» # тег «один»
* Choice with {word}
- Chosen.
-> END
