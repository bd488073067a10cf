// An emptied list value is shared, not copied: assigning it keeps the origins of the
// variable assigned to, and the value itself takes them on, so every variable (or list
// literal of the story) holding the same value sees its LIST_ALL change too.
LIST colors = red, green, blue
LIST items = sword, shield
VAR inventory = ()
VAR paint = ()
VAR spare = ()
~ inventory = (sword)
~ inventory = ()
~ paint = (red)
~ paint = ()
before: inv=[{LIST_ALL(inventory)}] paint=[{LIST_ALL(paint)}]
// inventory's value is now paint's: paint's empty list takes the item origins.
~ inventory = paint
after: inv=[{LIST_ALL(inventory)}] paint=[{LIST_ALL(paint)}]
// A variable with no origins passes none on, and the shared value loses its own.
~ spare = paint
~ spare = ()
spare=[{LIST_ALL(spare)}] paint=[{LIST_ALL(paint)}] inv=[{LIST_ALL(inventory)}]
// Temporaries and function parameters share the same way.
~ temp t = ()
~ t = (blue)
~ t = ()
~ temp u = t
~ u = inventory
t=[{LIST_ALL(t)}] u=[{LIST_ALL(u)}]
~ fill(t)
t after the call=[{LIST_ALL(t)}]
// A list literal is one value however often it is evaluated.
~ temp q = mk()
q=[{LIST_ALL(q)}]
~ paint = (sword)
~ paint = mk()
~ temp r = mk()
q=[{LIST_ALL(q)}] r=[{LIST_ALL(r)}] paint=[{LIST_ALL(paint)}]
// Non-empty lists are never changed by an assignment.
~ paint = (green)
~ spare = paint
~ spare = ()
paint=[{LIST_ALL(paint)}] spare=[{LIST_ALL(spare)}]
-> END

=== function mk()
~ return colors()

=== function fill(ref l)
~ temp mine = (shield)
~ mine = l
