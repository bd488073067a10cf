// Float literals that the reference loader rejects (0.05 among them) load and print.
VAR small = 0.05
VAR tiny = 0.001
{small} {small * 2} {small * 10} {tiny}
{small < 0.1} {small > tiny}
-> END
