// A plain transcript binds nothing and allows no fallbacks: the first call of an external
// function is a story error, although the story has a fallback for it.
EXTERNAL lookup(key)
Before the call.
The value is {lookup("a")}.
-> END
=== function lookup(key) ===
~ return key + "!"
