// The four mysteries. Each branch knot sends the story to the next lead of that branch;
// a lead costs a day and raises the branch's level (see advance_... in common/logic.ink).

=== secrets ===
You turn the questions over for an hour, but no lead stands out tonight. Perhaps tomorrow.
+ [{ui_continue}]
    -> main

=== doria_discovery ===
{
- knowledge_planet == (): -> lead_1
- knowledge_planet == knowledge_planet.low: -> lead_2
- knowledge_planet == knowledge_planet.medium: -> lead_3
- knowledge_planet == knowledge_planet.high: -> lead_4
- else: -> secrets
}

= lead_1
You go out past the wall after dark, with a marine who thinks you are mad and a lamp you never need to switch on.
The forest is alight. Every trunk is threaded with veins of soft green fire, every leaf edged with violet, and the light moves: it pulses down from the canopy into the roots and away under the ground, towards the next tree, and the next. When you lay your palm on a trunk you feel the singing in your bones.
It is not a forest of separate trees. It is one thing, with a hundred million trunks, talking to itself in light.
~ spend_days(1)
~ advance_planet()
+ [{ui_continue}]
    -> main

= lead_2
~ show_picture(7)
{ met_ashka:
    You find Ashka at the trading post and ask her about the ruins of Vael, the House Before.
- else:
    ~ met_ashka = true
    At the trading post by the east gate a single Dorian sits cross-legged, taller than any human even seated. When you ask about the ruins of Vael, the House Before, she looks at you for a long time. “I am Ashka, who listens,” she says at last.
}
She is quiet for so long that you think she will not answer. Then she tells you the oldest story of her people. Before the Dorians, she says, there were the Ones Before, who came down from the dark and sang the world awake: first the stone, then the water, then the forest, and last of all the Dorians themselves, so that someone would be here to listen.
“A story,” you say.
“A story,” she agrees. “Your people have a story too, I think. About a garden.”
Later, Lena Hart shows you her dating of the stones of Vael. They are a hundred thousand years older than the oldest Dorian bones ever found.
* (garden) [Tell Ashka the story of the garden in return.]
    You tell it badly, but you tell it all. Ashka listens with her markings glowing softly. “So,” she says. “Someone sang your world awake as well.”
    ~ ashka_trust = ashka_trust + 1
* (onward) [Ask Ashka where the Ones Before went.]
    “Away,” she says. “Onward. To sing other worlds.” She looks up at the stars as if she could point to them.
-
{ garden:
    When you leave, Ashka is humming something under her breath. It takes you until the gate to recognise your own story in it.
- else:
    That night you look up at the stars for a long time, wondering which of them were sung.
}
~ spend_days(1)
~ advance_planet()
+ [{ui_continue}]
    -> main

= lead_3
{ not mission_ruins.victory:
    You need the crystals of Vael to go further, and the looters still hold the temple. Drive them out first: it is on the mission board.
    -> back_to_camp
}
~ show_picture(12)
The crystals you saved from Vael sit in a row in the camp laboratory, humming. {team ? hacker:Nix|The camp’s one overworked technician} spends a night building a reader out of a spectrometer and two broken radios, and at dawn the first crystal speaks.
It is not writing. It is a plan. A world drawn in layers: the crust, the seas, the air, the forest, every species set down in order like stones in a wall, each one chosen. Atmospheric targets. Temperature curves. A schedule measured in millennia.
Doria did not happen. Doria was built.
~ spend_days(1)
~ advance_planet()
+ [{ui_continue}]
    -> main

= lead_4
{ team !? psychologist && (ashka_trust < 4 || not met_ashka):
    The elders of the clans will not open the deepest chamber of Vael to a stranger. You need someone who can speak for you: Lena Hart at your side, or the trust of a Dorian who knows you.
    -> back_to_camp
}
The elders meet you at the foot of the stepped temple at midnight: nine Dorians, very old, their markings as faint as embers. {team ? psychologist:Lena speaks for you, slowly, in their language, and they listen.|Ashka speaks for you, and they listen.}
They lead you down, past the chambers the looters found, into one they never did. It is round and dark and enormous. Then the elders begin to sing, and the ceiling lights up with stars.
It is a map. Hundreds of points of light, linked by fine bright lines. Some glow green, like Doria. Some are dark. And one of them, far along a thin line towards the edge of the map, you know at once: a small yellow star with a blue point of light beside it, third from the sun.
The Ones Before did not only sing Doria awake. They sang Earth awake too.
~ unlock("the_final_frontier")
~ spend_days(1)
~ advance_planet()
+ [{ui_continue}]
    -> main

=== kulman_field ===
{
- knowledge_field == (): -> lead_1
- knowledge_field == knowledge_field.low: -> lead_2
- knowledge_field == knowledge_field.medium: -> lead_3
- knowledge_field == knowledge_field.high: -> lead_4
- else: -> secrets
}

= lead_1
~ show_picture(6)
You spend a day in the ops dome with the field’s readings, forty years of them, from the first rough scans to last night’s.
Most of it is noise. But when you lay the years side by side, a pattern rises out of it: the field pulses, very faintly, every twenty-six hours and eleven minutes, the exact length of a Dorian day. And on the day the Kelvane was struck by the gravity wave, the pulse spiked a thousandfold.
That same morning, a hundred kilometres east, someone ran a deep-drilling test at the Sarn claim.
~ spend_days(1)
~ advance_field()
+ [{ui_continue}]
    -> main

= lead_2
The field is named after Dr. Aren Kulman, who found it forty years ago. Everyone at the camp knows that. Hardly anyone remembers that he never came home.
His logs are in the archive, unread for decades. You read all of them. They begin as science: measurements, dry jokes, complaints about the food. Then they change. He starts writing about the light as if it were a person. The last entry is only two lines long.
“It’s not a shield. It’s a clock. I’m going in to see what it’s counting.”
* (reread) [Read the log again, slowly.]
    On the third reading you notice what you missed: the date stamps. His last week of logs covers nine days, but the camp records for the same week show only seven.
* (oldtimers) [Ask the old-timers about Kulman.]
    The camp’s oldest engineer remembers him. “Mad as a moon,” she says fondly. “Kind, though. He used to talk to the field at night. Said it talked back.”
    ~ gain_popularity(1)
-
{ reread:
    Nine days against seven. You copy both numbers onto the back of your hand, as if they might get away.
- else:
    You catch yourself, that night, listening to the field as if it might answer you too.
}
~ spend_days(1)
~ advance_field()
+ [{ui_continue}]
    -> main

= lead_3
You fly north to the crater with a crate of clocks: atomic, mechanical, even an old sand glass from the mess dome. You set them in a line from the plateau’s rim down to the edge of the light, and wait.
By evening the clocks disagree.{kulman_field.lead_2.reread: Nine days against seven, you think: Kulman’s logs were right.} The one at the rim has gained nothing. The one at the edge of the field has lost almost an hour. Time runs slower near the light, and slower still, you realise with a cold feeling, the deeper you would go.
A clock, Kulman wrote. Not a shield. And now you understand what it is keeping: the field holds the deep heart of the planet in slow time, holding back its heat, its quakes, everything, so that the forest on the surface can live in peace. Drill into it, drain it, and Doria’s clock runs out all at once.
~ spend_energy(1)
~ spend_days(1)
~ advance_field()
+ [{ui_continue}]
    -> main

= lead_4
{ not mission_rescue.victory:
    You cannot walk into the field blind. The lost survey team carried the only phase key that can keep a tether alive inside it. Find them first: it is on the mission board.
    -> back_to_camp
}
Dr. Ivanova’s phase key hums on your belt. A tether runs from your harness back to the survey team’s anchor at the crater’s rim. You walk into the light.
It is like walking into warm water. The lightning rings pass over you without a sound. The world outside slows, blurs and stops, a photograph of a jungle, and then you are standing in a garden of white stone under a sky full of slowly turning light, and a thin old man in a torn survey jacket is smiling at you.
“Visitors,” says Dr. Aren Kulman. “At last. How long has it been out there? Three years?”
“Forty,” you tell him.
He sits down on the white stone very carefully. After a while he tells you everything: that the field is the Builders’ engine, the clock that keeps Doria alive; that it feels the drilling at Sarn like a wound; that it has been trying to warn someone, anyone, with the only voice it has.
* (begged) [Beg Kulman to come back with you.]
    He shakes his head gently. “Out there I’m a ghost with forty missing years. In here I’m useful. Somebody has to keep it company.” He presses a data core into your hand. “Give them this instead.”
* (asked_truth) [Ask Kulman what you should tell the Union.]
    “The truth,” he says. “They won’t like it. They never did.” He presses a data core into your hand. “Everything I learned is on there.”
-
You walk out of the light with his record in your fist. {begged:When you look back, he is still standing at the edge of the garden, one hand raised.|Behind you his voice is already talking to the light again, patient, as if to an old friend.} The survey team is waiting at the rim, pale. Outside, two days have passed.
~ unlock("time_machine")
~ spend_days(2)
~ advance_field()
+ [{ui_continue}]
    -> main

=== dorians_aggression ===
{
- knowledge_aggression == (): -> lead_1
- knowledge_aggression == knowledge_aggression.low: -> lead_2
- knowledge_aggression == knowledge_aggression.medium: -> lead_3
- knowledge_aggression == knowledge_aggression.high: -> lead_4
- else: -> secrets
}

= lead_1
Inspector Quill spreads her paper logs across the floor of her office, and you crawl over them together on your hands and knees for most of a day.
Four raids. Every one of them struck where the camp’s sensors were blind that night. Every one destroyed drones, cargo plates and equipment. Not one of them killed anybody. In a raid on the east gate, a Dorian warrior stepped over a wounded marine to smash a drilling drone behind him.
“They’re not trying to hurt us,” you say slowly. “They’re trying to hurt the machines.”
“And somebody is telling them where to find the machines,” says Quill.
~ spend_days(1)
~ advance_aggression()
+ [{ui_continue}]
    -> main

= lead_2
~ show_picture(7)
{ met_ashka:
    Ashka meets you by the east gate at dusk. {camp.trading_post.asked:This time, when you ask her why the raids began, she does not tell you to follow a river.|When you ask her why the raids began, she is quiet for a long time.}
- else:
    ~ met_ashka = true
    At dusk a tall Dorian is waiting by the east gate, as if she had known you would come. “I am Ashka, who listens,” she says. “You have been asking about the raids.”
}
“The noise,” she says, and her markings flicker painfully. “From the east, where the machines dig. The forest hears it, and we are the forest’s ears. Every hour, every night, it screams. Some of us could not bear it. They wanted to break every machine. The clans said no. So the clans sent them away.” She looks at you. “Then someone found the ones who were sent away and gave them better weapons than ours.”
* (promised) [Promise Ashka you will stop the noise.]
    “Promises,” she says. “Your people make many.” But her markings steady. “Make this one true.”
    ~ ashka_trust = ashka_trust + 1
* (who_armed) [Ask who gave the exiles weapons.]
    “A man with a silver voice,” she says. “Not one of yours from the camp. One who comes and goes in a small, fast ship.”
-
{ promised:
    Walking back, you hear it for the first time: under the forest’s singing, very faint, a grinding from the east.
- else:
    A silver voice and a small, fast ship. You write both down before you forget a word.
}
~ spend_days(1)
~ advance_aggression()
+ [{ui_continue}]
    -> main

= lead_3
{ team !? detective:
    You have the shape of it, but not the proof. Following a supply trail through Union records needs someone who does that for a living. Inspector Quill could, if she worked with you.
    -> back_to_camp
}
Quill traces the armour the raiders wore. It takes her a day, three favours and a shouting match with a quartermaster four star systems away.
The armour was Union issue, last year’s pattern, written off as “lost in transit”. So were the rifles. So were the drones’ control units. All of it went to the same buyer: Halvorsen Security, a private contractor that guards mining sites for the consortiums. And every one of Halvorsen’s contracts for the last two years was approved by the same office: the office of Envoy Castellan Oren Vey, the Council’s special representative for the frontier.
“That’s a name,” says Quill, very quietly, “that I would rather not have found.”
~ spend_days(1)
~ advance_aggression()
+ [{ui_continue}]
    -> main

= lead_4
{ not mission_raiders.victory:
    The last piece of the puzzle is in Ember Gorge, in the raiders’ stronghold. You need to break it before you can read what is inside.
    -> back_to_camp
}
{ team ? hacker:
    Nix pulls the field transmitter from Ember Gorge apart on your table and rebuilds its memory from the scratched frequency on the case.
- else:
    The camp’s signal officer spends a night on the transmitter from Ember Gorge, and at dawn she coaxes back a fragment of its memory.
}
It is a recording. A man’s voice, smooth and silvery, speaking Dorian badly and Union Standard beautifully. He tells the exiles where the drones will be and when the sensors will be blind. Then he speaks to someone else, on another channel.
“Four raids should be enough. The Council will see a dangerous world, and a dangerous world can be opened for its own protection. The Envoy sends his thanks.”
The voice belongs to Julian Lisle, Envoy Vey’s personal aide. The raids were never a war. They were a sales pitch.
~ spend_days(1)
~ advance_aggression()
+ [{ui_continue}]
    -> main

=== galactic_union ===
{
- knowledge_galactic_union == (): -> lead_1
- knowledge_galactic_union == knowledge_galactic_union.low: -> lead_2
- knowledge_galactic_union == knowledge_galactic_union.medium: -> lead_3
- knowledge_galactic_union == knowledge_galactic_union.high: -> lead_4
- else: -> secrets
}

= lead_1
~ show_picture(11)
You spend the evening in the command dome watching the Council’s sessions on the delayed feed: a round chamber of pale stone, delegates of forty peoples in their tiers, the Union’s star-and-circle emblem above them all.
Doria comes up twice. Both times Envoy Castellan Oren Vey speaks about it: a handsome man with a voice like warm silver, full of regret. The raids. The missing scientists. The danger to the brave people of Camp One. He never says the word “mining”. He quotes the Charter instead, article nine: a protected world may be opened “where its native population presents a clear danger to Union lives”.
You read article nine three times. Then you realise that the raids are the only thing standing between Doria and the drills.
~ spend_days(1)
~ advance_union()
+ [{ui_continue}]
    -> main

= lead_2
Varga calls you into his dome late at night and locks the door.
“The sealed half of the briefing,” he says. “I can’t open it. But I can read its header, and so can you.” He turns his screen towards you. PROJECT LANTERN. ORIGIN: OFFICE OF THE FRONTIER ENVOY. FIRST ENTRY: forty years ago, the week Dr. Kulman walked into the field.
“Forty years,” Varga says. “They’ve been watching that light for forty years, Rowan, and they never told the people living under it.”
* (trust) [Ask Varga why he trusts you with this.]
    { knows_oduya:
        “You know why. Oduya vouched for you, and I have never known her to be wrong about a cadet.” He almost smiles. “Don’t be the first.”
    - else:
        “Because I asked for you,” he says simply. “Oduya and I served here together, before the field had a name. She told me you were the most stubborn cadet she’d ever signed out. I need stubborn.”
    }
    ~ knows_oduya = true
    ~ gain_prestige(1)
* (plan) [Ask Varga what he means to do.]
    “My job,” he says. “Whatever that turns out to be.” He does not sound sure, and you have never heard him sound unsure before.
-
{ trust:
    He unlocks the door again and holds it open for you. It feels like being given a key.
- else:
    When you leave, he is still sitting in front of the screen, reading the header again.
}
~ spend_days(1)
~ advance_union()
+ [{ui_continue}]
    -> main

= lead_3
{ team !? hacker:
    The sealed file is locked with Council keys. Nobody in the camp can open it. Nobody, perhaps, except a stowaway with green hair and a battered deck.
    -> back_to_camp
}
Nix takes the sealed file to bed with her like a puzzle book. At four in the morning she bangs on your door.
“Project Lantern,” she says, white-faced. “The core worlds are running out of power. Not soon: now. The transit lanes eat more energy every year and the old sources are dry. Somebody worked out that the Kulman field holds more energy than every star in the Union’s core put together. Sarn wasn’t an illegal mine. It was a test drill. The consortium is a front. The Union owns it.”
She scrolls. “They’ve already drawn the plans. Drain the field in one go. A hundred years of power. And then...” She stops.
“And then Doria dies,” you say. “They know?”
“It’s in a footnote,” says Nix.
~ spend_days(1)
~ advance_union()
+ [{ui_continue}]
    -> main

= lead_4
{ not mission_drones.victory:
    Lantern’s file points deeper, into archives that only Union military codes can open. The drilling drones at the Sarn claim carry such codes in their cores. Shut the claim down and take them.
    -> back_to_camp
}
~ show_picture(12)
With the military codes from the Sarn drones, {team ? hacker:Nix opens|you open} a door in the Union’s network that nobody has opened for a very long time. Behind it is an archive older than the Union’s own founding date.
It tells the story the history books do not. Six hundred years ago, three young spacefaring peoples found a dead world covered in ruins like the ones at Vael, and in them, engines. The transit lanes, the power cores, the Union’s first ships: all of it was taken from the Builders. The Union was founded on salvage.
And the salvage ran out. Since then, the archive says, the Union has opened three more seed worlds “for the common good”. Their fields were drained. Their names are on a short list at the end of the file. None of those worlds has a living thing on it now.
At the bottom, in the margin, someone has added a note by hand, and signed it with two letters: “Don’t let Doria be the fourth. M.O.”
Maren Oduya. The instructor who signed you out.{knows_oduya: The one who asked Varga for you.}
~ unlock("the_red_pill")
~ spend_days(1)
~ advance_union()
+ [{ui_continue}]
    -> main
