INCLUDE road.ink
=== camp ===
The camp fire burns.
* [Sit down] -> camp.fire

= fire
You sit by the fire.
~ gold = gold + 1
* [Walk on] -> road
