// Globals, constants, temporaries, assignment forms and string variables.
CONST LIMIT = 10
CONST GREETING = "hi"
VAR count = 0
VAR ratio = 0.5
VAR flag = false
VAR label = "start"
~ count = count + 1
~ count++
~ count += 5
~ count -= 2
count={count} limit={LIMIT} greeting={GREETING}
~ ratio = ratio * 3
ratio={ratio}
~ flag = !flag
flag={flag}
~ temp word = label + "-" + "end"
word={word}
~ label = "changed"
label={label}
{count < LIMIT: below limit|at limit}
-> knot_with_temp
=== knot_with_temp ===
~ temp inner = count * 2
inner={inner}
-> END
