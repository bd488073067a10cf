// Lists: declaration with initial items, set operations, comparisons and list functions.
LIST colours = red, (green), blue, yellow
LIST sizes = small = 1, medium = 5, (large) = 10
VAR mixed = (red, small)
~ temp c = colours
c={c} all={LIST_ALL(colours)} count={LIST_COUNT(colours)}
~ colours += blue
~ colours += (red, yellow)
now={colours}
~ colours -= green
minus={colours}
min={LIST_MIN(colours)} max={LIST_MAX(colours)} value={LIST_VALUE(LIST_MAX(sizes))}
{colours ? red} {colours has (red, blue)} {colours hasnt green} {colours !? green}
inverse={LIST_INVERT(colours)} range={LIST_RANGE(LIST_ALL(colours), 2, 3)}
intersect={colours ^ (red, green, blue)}
size from int={sizes(5)} next={red + 1} prev={yellow - 1}
{(red, blue) == (blue, red)} {(red) < (blue)} {(red, blue) > (red)} {(blue) >= (red, blue)}
mixed={mixed} count={LIST_COUNT(mixed)} all={LIST_ALL(mixed)}
~ temp empty = ()
empty=[{empty}] count={LIST_COUNT(empty)}
~ colours = ()
cleared=[{colours}] all={LIST_ALL(colours)}
random pick from one item={LIST_RANDOM((blue))}
{LIST_VALUE(medium) + 1} {medium == sizes.medium}
-> END
