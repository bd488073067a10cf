// Functions evaluated by the game: results of every type, text output, arguments, and
// the story's position left as it was.
VAR counter = 0
LIST moods = happy, sad
Before the choice, counter {counter}.
Glued to a call <>
{plus(1, 2)} and on.
Last line before the choice.
* Go on
- After the choice, counter {counter}.
-> END
=== function plus(a, b) ===
~ return a + b
=== function greet(who) ===
Hello, {who}!
~ return "greeted " + who
=== function bump() ===
~ counter = counter + 1
~ return counter
=== function ratio(x) ===
~ return x / 4.0
=== function is_big(x) ===
~ return x > 10
=== function mood_of(x) ===
{ x > 0:
    ~ return happy
}
~ return sad
=== function just_text() ===
Only text here.
