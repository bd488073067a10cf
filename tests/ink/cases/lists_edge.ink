// List edge cases: items of several lists in one value, explicit values, ordering by
// value, arithmetic on items, emptied variables keeping their list, and counts of items.
LIST grades = (low) = 1, mid = 5, high = 10
LIST doors = (front), back, side
VAR both = (low, back)
VAR picked = ()
both={both} count={LIST_COUNT(both)} min={LIST_MIN(both)} max={LIST_MAX(both)}
values: {LIST_VALUE(low)} {LIST_VALUE(mid)} {LIST_VALUE(high)}
{grades(10)} {grades(5)} [{grades(3)}] {mid + 5} {high - 9} {LIST_VALUE(high - 5)}
~ picked = LIST_ALL(grades)
~ picked -= mid
picked={picked} inverse={LIST_INVERT(picked)}
~ grades = ()
emptied=[{grades}] all={LIST_ALL(grades)} inverse={LIST_INVERT(grades)}
~ grades += high
back to {grades}
{(low, mid) < (high)} {(low) <= (low, mid)} {(mid) == (mid)} {() == ()}
{LIST_RANGE(LIST_ALL(doors), front, back)} {LIST_RANGE(LIST_ALL(grades), 2, 10)}
{doors ? ()} {() ? doors}
common=[{(low, mid) ^ (mid, high)}] none in common=[{(low) ^ (high)}] inverted=[{LIST_INVERT((low) ^ (high))}] [{LIST_INVERT((front, back) - (front, back))}]
-> END
