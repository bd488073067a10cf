// The six missions of the world map. Each knot starts with the nine mission tags in this
// order: description, rewards, energy, time, difficulty, mission (board index), levels,
// objective, maxItems. The battle returns to the knot's victory or defeat stitch.

=== mission_refused ===
Dr. Amari blocks the door of the ops dome with his bulk. “No,” he says. “Look at you. You can barely stand. Send someone out like that and you’ll be bringing them back in a bag.” He is right, and you both know it.
>>NO_ICON>> You need more energy for this mission. Rest first.
+ [{ui_continue}]
    -> main

=== mission_relay ===
# description: Restore the signal relay on Cinder Ridge
# rewards: +3 prestige, +1 popularity
# energy: 1
# time: 2 days
# difficulty: EASY
# mission: 1
# levels: 1
# objective: relay parts
# maxItems: 3
{ energy <= 1: -> mission_refused }Camp One has been half deaf since the first raid. Its long-range relay sits on Cinder Ridge, a day’s march north, and it went silent the same night the raiders came. Without it the camp cannot call the Kelvane, cannot warn the outlying stations, cannot even hear the weather coming.
~ show_picture(10)
“Three parts,” says the duty officer, “scattered when the mast came down. Find them, bolt them in, come home. Watch for drones. Something up there chews through anything metal.”
Sergeant Okafor and four marines are waiting for you at the north gate.
+ (climbed) [Climb straight up the ridge. Speed matters.]
    You take the goat path up the face of the ridge, rock and red ash slipping under your boots. It is brutal, and it is fast. By mid-morning you are at the top with the whole valley spread out below you like a green sea.
    ~ gain_prestige(1)
+ [Go through the old lava tubes. Safer, if slower.]
    The lava tubes are black, warm and humming with tiny glowing insects. {background == engineer: You read the rock like a blueprint and find a shortcut the maps don’t show.|It takes longer than you hoped, but nobody slips.} You come out on the far side of the ridge, in the shadow of the relay, unseen.
    ~ gain_energy(1)
-
{ climbed:
    Okafor is breathing hard beside you. “Next time,” he says, “we take the tubes.”
- else:
    Okafor’s marines fan out behind you without a sound, the way the tubes taught them.
}
The relay mast lies across the ridge like a felled tree. Around it, in the ash, move the things that felled it: squat, spider-legged drilling drones with Union serial plates and no Union markings, their cutting arms twitching as they hunt for metal to eat.
“Those are mining drones,” Okafor mutters. “What are mining drones doing up here?”
There is no time to wonder. One of them turns its sensor cluster towards you.
~ begin_mission(1, 2)
>>>BATTLE
-> DONE

= victory
The third part clicks into its housing. You hit the switch, and for a moment nothing happens. Then the mast hums, the dishes swing round towards the sky, and Camp One’s voice goes out across Doria again: weather, warnings, the Kelvane answering from orbit, and a flood of messages that have been waiting for weeks.
Back at camp, people come out of the domes to cheer as you walk in through the gate covered in ash.{main.night_raid.breach: Okafor’s marines, who held the breach with you, cheer loudest.}
~ mission_won(3, 1)
>>>CHECKPOINT #11 #The relay restored
+ [{ui_continue}]
    -> main

= defeat
The drones are too many and too hungry. Okafor drags you back down the goat path with a gash in his arm, and behind you the relay stays dark.
“We’ll try again,” he says, through his teeth. “Next time we bring more guns.”
~ gain_popularity(-1)
+ [{ui_continue}]
    -> main

=== mission_convoy ===
# description: Escort the supply convoy from the river landing
# rewards: +3 prestige, +2 popularity
# energy: 1
# time: 2 days
# difficulty: EASY
# mission: 2
# levels: 2
# objective: supply crates
# maxItems: 4
{ energy <= 1: -> mission_refused }The supply barges from the southern stations tie up at the river landing every ten days. Since the raids began, the crates have had to cross Greenhollow on foot: six kilometres of jungle trail to the camp, with the forest pressing in on both sides.
The last convoy lost half its load and two porters are still in the medical dome. This time the porters have asked for you by name.
“Four crates,” says the quartermaster. “Medicine, seeds, filters and coffee. If you can only save one, save the coffee.”
+ (ashka_path) {ashka_trust >= 2 && met_ashka} [Ask Ashka for a safe path through Greenhollow.]
    You find Ashka at the trading post. She listens, and her markings ripple. “The old path by the singing trees. Our hunters walk it. The raiders do not.” She draws it for you in the dust. It is longer than the trail, but it skirts the worst of the ambush ground.
    ~ ashka_trust = ashka_trust + 1
    ~ gain_popularity(1)
+ (fast) [Take the main trail and move fast.]
    You set a hard pace down the main trail. The porters curse you for the first kilometre and thank you for the next five, because nothing catches you on the open ground.
    ~ gain_prestige(1)
+ (careful) [Send scouts ahead and go carefully.]
    Okafor’s scouts move ahead of the column, marking every fallen log and every too-quiet clearing. The convoy crawls, but it crawls with its eyes open.
    ~ gain_energy(1)
-
Halfway through Greenhollow the forest falls silent. Even the singing stops. Then the undergrowth moves, and out of it come machines, more drilling drones with their serial plates filed half away, and behind them, watching from the high branches, tall shapes that glitter with borrowed Union armour.
~ begin_mission(1, 2)
>>>BATTLE
-> DONE

= victory
{
- ashka_path: Ashka’s path brings the convoy out of the trees half a day late and whole.
- careful: Okafor’s scouts bring the convoy in at a crawl, and not one crate is lost on the way.
- else: You bring the convoy in at a run, with the porters cursing you and blessing you in the same breath.
}
The last crate is lifted over the camp wall as the sun goes down. The quartermaster counts them twice and hugs the coffee. The porters tell the story in the mess dome that night, and by the third telling you have fought off a hundred drones with your bare hands.
Quill is waiting for you at the gate. “Those raiders,” she says quietly. “The armour they wore was Union issue. Last year’s pattern. I want to know how it got here.”
~ mission_won(3, 2)
>>>CHECKPOINT #12 #The convoy is safe
+ [{ui_continue}]
    -> main

= defeat
You come back to Camp One with two crates out of four and the porters carrying each other. The medicine is lost. So is the coffee. Nobody says anything, which is worse than if they had.
~ gain_popularity(-1)
+ [{ui_continue}]
    -> main

=== mission_ruins ===
# description: Secure the temple ruins of Vael from looters
# rewards: +4 prestige, +1 popularity
# energy: 2
# time: 2 days
# difficulty: MEDIUM
# mission: 3
# levels: 2
# objective: data crystals
# maxItems: 4
{ energy <= 2: -> mission_refused }Two days west of Camp One, under a green roof of trees so old that their roots have swallowed stone, stand the ruins of Vael: a stepped temple, a sunken plaza, broken towers furred with vines. The Dorians will not go there. They call it the House Before.
~ show_picture(8)
Now somebody else is going there. The satellite shows fresh cuts through the forest, a landing scar, prospectors’ lights at night.
“Looters,” says Lena Hart. “They’re taking the crystals from the inner chambers. Nobody even knows what the crystals are yet, and they’re selling them by the kilo.” Her voice shakes. “Get them out. Please.”
+ [Go in hard and drive the looters out.]
    You come out of the trees at dawn with the marines in a line and the floodlights blazing. The looters scatter like startled birds. Not all of them run; some of them have guns, and better drones than you do.
    ~ gain_prestige(1)
+ [Slip in quietly and save the crystals first.]
    You leave the marines at the edge of the plaza and go in alone, at dusk, through a drain the looters have not found. Inside, the temple breathes cold air and faint blue light.
    ~ gain_popularity(1)
+ {team ? psychologist} [Let Lena read the temple carvings before you move.]
    Lena spends an hour with her lamp against the carved stone while you keep watch. “This isn’t a temple,” she says at last, very softly. “It’s a library. And the writing isn’t Dorian.”
    ~ spend_days(1)
    ~ ashka_trust = ashka_trust + 1
-
The inner chambers are a maze of stone and darkness, lit here and there by crystals set into the walls like stars in a night sky. The looters’ drones are already in the corridors, cutting the crystals loose.
~ begin_mission(2, 2)
>>>BATTLE
-> DONE

= victory
By the time the sun rises over Vael, the looters’ landing scar is empty and their drones lie in pieces across the plaza. You carry the rescued crystals out of the temple in a padded crate, one by one. Each of them is warm to the touch, and each, when you hold it close, hums a note you almost recognise.
Lena weeps openly when you hand her the crate. Later, Quill finds a name on the looters’ abandoned manifest: a shell company, registered on the Union capital world, owned by someone who owns a great many shell companies.
~ mission_won(4, 1)
>>>CHECKPOINT #13 #The ruins of Vael
+ [{ui_continue}]
    -> main

= defeat
The looters hold the inner chambers. You pull back through the drain with nothing but bruises and the sound of cutting machines behind you. By the time you return, another room of crystals will be gone.
~ gain_popularity(-1)
+ [{ui_continue}]
    -> main

=== mission_drones ===
# description: Shut down the rogue drilling drones at the Sarn claim
# rewards: +4 prestige, +2 popularity
# energy: 2
# time: 3 days
# difficulty: MEDIUM
# mission: 4
# levels: 2
# objective: drone cores
# maxItems: 5
{ energy <= 2: -> mission_refused }The Sarn claim was never meant to exist. Doria is a protected world; no mining is allowed here, by the Union’s own charter. And yet, in a river valley three days east, somebody has cut a pit half a kilometre wide, and the machines that cut it are still working, with nobody to tell them when to stop.
~ show_picture(10)
They are the same drones you have seen on the ridge and in the jungle. Here there are hundreds. The noise of them carries for kilometres: a grinding, high whine that sets your teeth on edge.
{ team ? psychologist:
    “Listen,” says Lena Hart, with her hand on the nearest tree. The forest’s singing has gone sour around the claim, broken, like a choir with a knife in it. “They can hear that, you know. The Dorians. All the time.”
- else:
    Even the forest sounds wrong here. Its singing has gone sour around the claim, broken, like a choir with a knife in it.
}
+ [Blow the main power line and shut the whole claim down.]
    {background == engineer: You find the power junction in an hour and place the charges where they’ll do the most harm to the machines and the least to the valley.|Okafor’s demolition expert places the charges. It isn’t subtle.} The explosion rolls across the valley, and half the drones drop where they stand.
    ~ gain_prestige(1)
+ [Hack the control hub and shut them down one by one.]
    {
    - team ? hacker:
        Nix plugs her deck into the hub and laughs out loud. “Oh, this is lazy. This is a Union military lock. Somebody gave a mining company military codes.” She copies everything before she starts.
        ~ gain_popularity(1)
    - energy > 3:
        You try. The control hub wants codes you do not have, and every wrong guess wakes another drone. In the end you break it with a rifle butt, which works, eventually.
        ~ spend_energy(1)
    - else:
        You try. The control hub wants codes you do not have. Okafor watches you sway on your feet, takes the rifle from your hands and breaks the hub himself. “Save yourself for the pit,” he says.
    }
-
Not all of them stop. The deepest drones, the ones in the pit, turn towards you as one, and their cutting arms begin to spin.
~ begin_mission(2, 3)
>>>BATTLE
-> DONE

= victory
The last core comes out of the last drone with a wet crack, and the valley goes quiet. After a moment the forest begins to sing again, hesitantly at first, and then in full voice, as if it had been holding its breath for a year.
That evening three Dorians come to the edge of the camp, stand in silence by the east gate for an hour, and leave a basket of fruit. Nobody has seen that in months.
~ ashka_trust = ashka_trust + 1
~ mission_won(4, 2)
>>>CHECKPOINT #14 #Silence at the Sarn claim
+ [{ui_continue}]
    -> main

= defeat
The drones drive you out of the valley. Behind you the whine goes on and on, and the forest’s broken song follows you all the way home.
~ gain_popularity(-1)
+ [{ui_continue}]
    -> main

=== mission_rescue ===
# description: Find the lost survey team at the edge of the Kulman field
# rewards: +5 prestige, +2 popularity
# energy: 3
# time: 3 days
# difficulty: HARD
# mission: 5
# levels: 3
# objective: survey beacons
# maxItems: 5
{ energy <= 3: -> mission_refused }The survey team went north eleven weeks ago: six scientists and a pilot, sent to take readings at the edge of the Kulman field. Their last message was a single line. “The light is doing something to the clocks.”
~ show_picture(6)
Then nothing.
You fly north at dawn. The plateau rises out of the jungle like a table of black stone, and on it, filling a crater ten kilometres wide, stands the field: a dome of pale shimmering light, ringed by slow circles of lightning that crawl across its surface without a sound. Looking at it too long makes your eyes water and your watch stutter.
{ team ? hacker:
    Nix has not spoken since take-off. Her brother Tomas was the pilot.
}
+ (landed) [Land at the survey camp and follow their tracks in.]
    The survey camp is still standing, neat and empty, the coffee in the cups not even dry. That is the first wrong thing. They have been gone for eleven weeks.
+ (circled) {energy > 4} [Circle the crater and look for their beacons from the air.]
    You spot the beacons’ faint pulses from the air, strung out towards the field like breadcrumbs, but the shuttle’s instruments start lying the moment you dip low, and you land harder than you want to.
    ~ spend_energy(1)
    ~ gain_prestige(1)
+ {energy <= 4} [<0>Circle the crater and look for their beacons from the air. (Too tired for a hard landing: energy 5.)]
    -> mission_rescue
-
The team’s beacons lead towards the light. Between you and them, things move in the heat haze: drones, dozens of them, stalled and shuddering in the field’s edge as if caught in honey, waking, one by one, as you come near.
~ begin_mission(3, 3)
>>>BATTLE
-> DONE

= victory
You find them at the very edge of the field, in a shelter of emergency foil: six scientists and a pilot, thin, dazed and alive. They think they have been gone for four days.{circled: Without the beacons you spotted from the air, you would have walked right past them.}
“Four days,” says the team leader, Dr. Sela Ivanova, staring at the date on your wrist. “That’s impossible. Our clocks. Our clocks said...” She stops. “The deeper we went, the slower everything ran. It isn’t just light in there. It’s time.”
{ team ? hacker:
    Tomas comes out of the shelter last. Nix reaches him before anyone else does, and for a long while neither of them says anything at all.
    ~ gain_popularity(1)
}
~ mission_won(5, 2)
>>>CHECKPOINT #15 #The survey team rescued
+ [{ui_continue}]
    -> main

= defeat
The field’s edge swallows your signals, the drones close in, and in the end you drag your own wounded back to the shuttle and lift off with the beacons still blinking below you, as patient as ever.
~ gain_popularity(-1)
+ [{ui_continue}]
    -> main

=== mission_raiders ===
# description: Break the raiders' stronghold in Ember Gorge
# rewards: +5 prestige, +2 popularity
# energy: 3
# time: 3 days
# difficulty: HARD
# mission: 6
# levels: 3
# objective: weapon caches
# maxItems: 6
{ energy <= 3: -> mission_refused }Quill’s paper logs point in one direction: Ember Gorge, a red canyon in the southern hills, where the raiders have been seen coming and going for a month. Varga gives you the squad and one order. “End it.”
~ show_picture(7)
From the canyon rim you watch them: a dozen tall Dorians in mismatched Union armour, moving between caves, and with them the drones, obedient now, like dogs at heel. In one cave mouth crates are stacked high, stencilled with the Union’s own supply marks.
“Exiles,” {team ? psychologist:Lena Hart whispers beside you|you say under your breath}. “The ones the clans drove out. Somebody found them and gave them weapons. Somebody told them the humans were the reason the forest sings in pain.”
+ (strike) [Strike hard and destroy the stronghold.]
    You plan it like the Academy taught you: a diversion at the canyon mouth, the main force down the west wall, no warning. It is clean. It is also loud enough to be heard in every village for fifty kilometres.
    ~ gain_prestige(1)
+ (capture) {team ? psychologist || ashka_trust >= 3} [Go in to capture, not to kill. Someone must hear their side.]
    You order stun rounds only. Okafor stares at you, then nods slowly. “Harder,” he says. “But I like it better.” Word of it goes ahead of you, somehow; the forest carries everything.
    ~ ashka_trust = ashka_trust + 2
    ~ gain_popularity(1)
+ [Take the weapon caches first, then deal with the raiders.]
    Cut off their guns and the rest will follow. You send the squad down towards the caves in two teams.
    ~ gain_energy(1)
-
~ begin_mission(3, 3)
>>>BATTLE
-> DONE

= victory
When the dust settles, Ember Gorge is yours. The drones are scrap, the caches are empty, and the raiders who are left sit in a circle in the canyon floor with their markings dimmed to almost nothing.{capture: Every one of them is alive.}{strike: There are fewer of them than there were at dawn.}
{ ashka_trust >= 3:
    One of them, the tallest, raises her head and speaks to you in halting Union Standard. “The man with the silver voice said you came to drain the Eye and kill the forest. He gave us the machines. He said you would never listen.” Her markings flicker. “You listened.”
- else:
    They will not speak to you. Their eyes say enough.
}
In the deepest cave {team ? detective:Quill|Okafor} finds a Union field transmitter, wiped clean, with a frequency scratched inside its case.

~ mission_won(5, 2)
>>>CHECKPOINT #16 #Ember Gorge
+ [{ui_continue}]
    -> main

= defeat
The raiders know the gorge and you do not. They drive you out under a rain of stolen fire, and that night there are new scorch marks on the east wall of Camp One.
~ gain_popularity(-1)
+ [{ui_continue}]
    -> main
