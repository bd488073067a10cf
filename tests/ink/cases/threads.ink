// Threads gather choices from several places; a thread's own diverts stay inside it.
VAR seen = 0
-> room
=== room ===
In the room.
<- window
<- talk("guard")
<- door
* {room > 1} Wait -> room_again
=== door ===
* Open the door
    The door opens.
    -> END
=== window ===
~ seen = seen + 1
You see the window ({seen}).
* Look out
    Outside.
    -> room_again
=== talk(who) ===
* Talk to the {who}
    The {who} nods.
    -> room_again
=== room_again ===
Room again, window seen {seen} times.
{room_again < 4: -> room}
-> END
