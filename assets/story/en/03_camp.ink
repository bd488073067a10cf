// Landing, life at Camp One around the hub "main", rest, recruiting and leaving.

=== landing ===
~ show_picture(5)
The shuttle comes down through cloud the colour of milk and lands on a plain of blue-green grass that ripples as if something large were breathing under it.
Camp One is smaller than its name. A ring of white domes, scorched on one side; an antenna mast with half its dishes missing; a landing pad; and around it all a perimeter wall of stacked cargo plates that looks as if it was built in a hurry and repaired in a panic. Beyond the wall the jungle begins, so tall and so dark that it seems to lean over the camp.
The air smells of rain and cinnamon. It is warm, and thick, and full of a faint high singing that you realise, after a while, is the forest itself.
Three people are waiting at the foot of the ramp.
The first is a small, sharp woman in a Union Security coat, who shakes your hand once and studies your face as if memorising it for later. “Inspector Dara Quill. I’m here about the raids. Somebody in this camp has been helping them, and I intend to find out who.”
The second is a lanky man with a camera drone perched on his shoulder like a pet bird. “Teo Marlow, Union Broadcasting. Forty billion viewers want to know what Doria is like, and you’re the most interesting thing to land here all year. Smile!” The drone blinks.
The third is an older woman with grey braids and soil on her knees, who does not offer her hand at all but bows, the Dorian way, palms open. “Lena Hart. I study the Dorians. Or I did, until they stopped talking to us.” Her voice is quiet. “Welcome to Zuvad, cadet. Try to listen to it.”
~ spend_days(1)
* (asked_quill) [Ask Quill about the sabotage.]
    “Not here,” says Quill, glancing at the open ramp and the crew unloading crates. “But I’ll tell you this much. Every raid hit exactly where our sensors were blind that night. Dorians don’t read our sensor logs. Somebody does.” She walks away before you can answer.
* (smiled) [Smile for Teo’s camera.]
    You smile. Somewhere forty billion people, give or take, watch a cadet with a crooked grin step onto an alien world. Teo gives you a thumbs up. “Natural. You’re a natural. We’ll talk.”
    ~ gain_popularity(2)
* (bowed) [Return Lena Hart’s bow.]
    You open your palms and bow as she did. Hart’s eyebrows rise, and for the first time she smiles. “Someone at that Academy still teaches manners. Good. The Dorians notice.”
    ~ ashka_trust = ashka_trust + 1
-
>>>CHECKPOINT #3 #Camp One
+ [{ui_continue}]
-
-> main

=== main ===
{ days <= 0:
    -> deadline
}
{ energy <= 0:
    -> exhausted
}
{ days <= 24 && not mission_raiders.victory && not night_raid:
    -> night_raid
}
{ days <= 18 && not halfway:
    -> halfway
}
{ days <= 12 && not envoy_call:
    -> envoy_call
}
{ main == 1:
    That evening Varga gathers his officers in the command dome. There are fewer of them than there should be. “Here is how it works,” he says. “The mission board in the ops dome lists the jobs the camp needs done. Every one of them costs days and strength, and we have less of both than I would like. The rest of your time is yours: use it to find out what is really happening on this world. Report to me when you think you have enough for the Council. Not before.”
    {
    - landing.asked_quill: Quill stands at the back of the dome, watching the officers instead of the commander. When she catches your eye, she nods once.
    - landing.smiled: Teo’s drone hovers in the doorway until Varga glares at it. Teo waves at you through the gap.
    - landing.bowed: Lena Hart takes the seat beside you and murmurs the Dorian names of the places on Varga’s map.
    }
    >>META_ICON>> The main mission: before the Council votes, reach the field rank of general, earn more than 24 prestige, gather 40 knowledge points and unveil three of Doria’s four secrets. Missions are chosen on the world map, leads in the mysteries window. You can leave Doria at any time with the ship button.
- else:
    { shuffle:
    - Rain drums on the domes. Somewhere beyond the wall the forest sings its high, endless note.
    - The rust-coloured moon is up, and Camp One’s shadows are long and red.
    - Marines are patching the perimeter wall again. Nobody talks about why it needs patching.
    - A supply drone buzzes overhead and the camp’s children, all four of them, chase its shadow across the pad.
    - Dr. Amari’s medical dome glows late into the night. It always does.
    - Someone in the mess dome is playing an old Earth song on a battered guitar, badly, and everyone is singing anyway.
    }
}
{
- days <= 5:
    Only {days_left(days)} until the Council votes. Every hour counts now.
- else:
    { cycle:
    - You are at Camp One.
    - Camp One goes about its business around you.
    - The countdown on the command dome reads {days}. Nobody in the camp needs to ask what it counts.
    }
}
{ rank != hub_rank:
    ~ hub_rank = rank
    People in the camp have started calling you {rank_word("{rank}")} Rowan. {stopping:It still sounds strange.|You are getting used to it.|It no longer sounds like someone else’s name.}
}
+ [Go to the mission board in the ops dome.]
    -> mission_board
+ [Follow a lead on one of Doria’s mysteries.]
    -> investigation
+ [Spend time around the camp.]
    -> camp
+ {energy < maxEnergy} [Rest in the medical dome for a day.]
    -> rest
+ [Tell Varga you are ready to face the Council.]
    -> leave_confirm

= night_raid
The alarm goes off at three in the morning. By the time you are out of your dome, the east wall is burning.
Shapes move in the smoke: tall, fast, glittering with stolen armour. Drones come through the gap behind them, cutting arms spinning. The raiders are not after people. They are after the generator dome, and the medical dome is right beside it.
* (breach) [Hold the breach in the wall with the marines.]
    You spend the rest of the night at the breach with Okafor’s marines, shoulder to shoulder, firing into the smoke until the shapes pull back into the jungle. At dawn the wall is still standing. So are you, barely.
    ~ spend_energy(1)
    ~ gain_prestige(2)
* (patients) [Get the patients out of the medical dome.]
    You and {team ? doctor:Dr. Amari|the duty medic} carry eleven patients out of the medical dome through the smoke, one at a time, while the raiders smash the generator behind you. Nobody dies. In the morning, people who have never spoken to you stop you in the mess dome to shake your hand.
    ~ gain_popularity(3)
* (parley) {ashka_trust >= 3} [Walk out into the smoke, palms open, and speak to them in Dorian.]
    It is the bravest and most stupid thing you have ever done. The raiders stop. One of them stares at you for a long moment, markings flickering, and then they are gone into the trees, taking their drones with them. The generator is saved. {met_ashka:Nobody understands what happened, except perhaps Ashka, who says nothing about it ever after.|Nobody understands what happened, least of all you.}
    ~ ashka_trust = ashka_trust + 1
    ~ gain_popularity(2)
    ~ gain_prestige(1)
-
{
- breach: The generator dome is a black shell by morning. The medical dome beside it is scorched, and everyone inside it is alive only because the wall held.
- patients: The generator dome is rubble, and the camp runs on batteries for a week. Nobody complains where you can hear it.
- else: By morning the forest has taken back the drones’ tracks, as if the raid had never happened.
}
+ [{ui_continue}]
    -> main

= halfway
Varga finds you on the landing pad at sunset, watching the rust-coloured moon come up. He stands beside you for a while without speaking, the way he did on the Kelvane.
“Halfway,” he says at last. “How is it going, Rowan? Honestly.”
* (badly) [“Badly, sir. There’s more here than anyone told us.”]
    He nods slowly. “There always is. Good. If you’d said ‘fine’, I’d have sent you home.” He hands you his flask. It is tea, and it is terrible, and it helps.
    ~ gain_energy(2)
* (winning) [“We’re winning, sir. Give me the hard jobs.”]
    “Careful what you ask for.” But he smiles, and the next morning the duty officer tells you that the commander has been talking about you in the officers’ dome.
    ~ gain_prestige(1)
* (who) [“Who asked for me, sir? I’d like to know.”]
    ~ knows_oduya = true
    He is quiet for a long time. “Maren Oduya,” he says finally. “We served here together, before the field had a name. She thinks you’re stubborn enough to see this through. So do I.”
    ~ gain_popularity(1)
-
{
- badly: “Get some sleep, Rowan,” he says as he leaves. “Tomorrow, go and find out what else nobody told us.”
- winning: “Hard jobs, then,” he says as he leaves. “Don’t make me regret it.”
- else: He leaves you the flask. When you give it back the next day, neither of you mentions Oduya, but something has changed.
}
+ [{ui_continue}]
    -> main

= envoy_call
The call comes to your dome at midnight, on a private channel that should not exist. The face on the screen is handsome and tired and kind: Envoy Castellan Oren Vey, speaking to a cadet in person.
“I hear good things about you,” he says, in a voice like warm silver. “The Council will ask for your report. A clear report, from a young officer who has seen the danger with their own eyes, would carry weight. And the Union remembers those who help it see clearly.” He smiles.
{
- rank < captain: “There is a captain’s commission waiting on my desk. It needs only your name.”
- else: “There is a seat on my staff waiting for you, and a permanent rank to go with it. It needs only your name.”
}
* [Accept. An offer like that does not come twice.]
    ~ vey_answer = 1
    “Wise,” says Vey, and the screen goes dark. The next morning a message confirms your new standing in the Union’s records. You tell yourself it changes nothing.
    ~ gain_prestige(3)
    ~ gain_popularity(-2)
* [Refuse. Your report will say what you find.]
    ~ vey_answer = 2
    “Of course,” says Vey, still smiling. “Think it over.” The screen goes dark. You sit in the dark for a long time, and you do not think it over.
    ~ gain_popularity(1)
* [Say nothing, and record the call for Inspector Quill.]
    ~ vey_answer = 3
    You let him talk. You let him smile. When the screen goes dark, you send the recording to Quill, who listens to it twice and says, “Well. He’s careless when he thinks nobody matters.”
    ~ gain_prestige(1)
-
{
- vey_answer == 1: {team ? marketing_agent:Teo, who hears everything, stops filming you for a day.|At breakfast the seats on either side of you stay empty.}
- vey_answer == 2: At breakfast Varga puts a second cup of coffee in front of you and says nothing at all.
- else: Quill copies the recording three times and hides the copies in three different places. “Insurance,” she says.
}
+ [{ui_continue}]
    -> main

= exhausted
You do not remember falling. You remember the mess dome tilting, a tray of food sliding off the table, and then Dr. Amari’s voice, very far away, saying “That’s enough now.”
You wake in the medical dome two days later, with a drip in your arm and a lecture waiting.
~ spend_days(2)
~ energy = 3
>>ENERGY_ICON>> Your energy is back to 3.
+ [{ui_continue}]
-
-> main

=== mission_board ===
{ missions_won() == 6:
    The mission board in the ops dome is empty. Every job the camp posted is done, and the duty officer has taped a drawing of a sleeping cat over the screen. “Nothing left, {rank_word("{rank}")},” she says. “You did all of it. Go and solve a mystery or something.”
    -> back_to_camp
}
{ mission_board == 1:
    ~ show_picture(9)
    The ops dome is cool and dim, lit by the holographic map of the region that floats over the central table: the camp, the jungle, the rivers, the ridges, the bright northern crater. Red markers pulse where the camp needs someone to go.
    “Pick your job,” says the duty officer. “Check the time and the cost. Doria doesn’t refund either.”
- else:
    { cycle:
    - The holographic map still glows over the table. {missions_won() > 0:Green markers show the jobs you have done; the red ones are still waiting.|Every marker on it is still red.}
    - “Back again?” says the duty officer, without looking up. “The board hasn’t got any shorter.”
    - You study the map over the central table while the duty officer pretends not to watch you choose.
    }
}
>>>MAP
-> DONE

=== investigation ===
{ get_completed_knowledge_branches() == 4:
    You spread your notes across the table in your dome: the ruins, the field, the raids, the Council. Every thread ends in an answer now. There is nothing left to chase, only a report to write.
    -> back_to_camp
}
{ investigation == 1:
    You sit in your dome with your notes and a cup of bitter camp coffee. Four questions have followed you since the Kelvane: what Doria really is, what the Kulman field does, why the Dorians turned on the camp, and what the Union is keeping from all of you.
    Each lead will take a day. Choose the one to follow.
- else:
    { cycle:
    - Your notes have outgrown the table and started on the wall. {get_completed_knowledge_branches() > 0:One of the four questions has an answer now. The others are still waiting.|None of the four questions has an answer yet.}
    - Another cup of bitter coffee, another evening with your notes. Somewhere in them is the next thread to pull.
    - You read back through what you have. {knowledge >= 20:It is starting to fit together, and you do not like the shape it makes.|It is still more questions than answers.}
    }
}
>>>SECRETS
-> DONE

=== rest ===
{ team ? doctor:
    Dr. Amari takes one look at you and points at a bed. He gives you something that tastes of metal and mint, dims the lights, and sits with his notes until you sleep. You wake up twelve hours later feeling new.
    ~ gain_energy(4)
- else:
    The medical dome is crowded and the duty medic is too busy to fuss over you. You sleep badly on a cot between two snoring marines, but you sleep.
    ~ gain_energy(2)
}
~ spend_days(1)
+ [{ui_continue}]
-
-> main

=== camp ===
{ camp == 1:
    Camp One is a small town with the worries of a big one. Everyone knows everyone, and by now everyone knows you.
- else:
    You wander the camp between the domes. People nod to you now.
}
- (options)
* [Let Teo Marlow interview you for the Union channels.]
    -> interview
* {energy > 2} [Drill with the camp marines.]
    -> marine_drill
* [Visit the Dorian trading post by the east gate.]
    -> trading_post
* [Help the engineers repair the perimeter wall.]
    -> wall
* [Record a message home.]
    -> message_home
+ {team !? detective && (prestige >= 6 || mission_convoy.victory)} [Ask Inspector Quill to work with you.]
    -> recruit_quill
+ {team !? detective && not (prestige >= 6 || mission_convoy.victory)} [<0>Ask Inspector Quill to work with you. (Prestige 6, or win the convoy mission.)]
    -> options
+ {team !? marketing_agent && popularity >= 5} [Ask Teo Marlow to join your team.]
    -> recruit_teo
+ {team !? marketing_agent && popularity < 5} [<0>Ask Teo Marlow to join your team. (Popularity 5.)]
    -> options
+ {team !? psychologist && (knowledge_planet != () || knowledge_aggression != ())} [Ask Lena Hart to help you understand the Dorians.]
    -> recruit_lena
+ {team !? psychologist && knowledge_planet == () && knowledge_aggression == ()} [<0>Ask Lena Hart for help. (Follow a lead about Doria or the Dorians first.)]
    -> options
+ {team !? doctor && popularity >= 4} [Ask Dr. Amari to join your team.]
    -> recruit_amari
+ {team !? doctor && popularity < 4} [<0>Ask Dr. Amari to join your team. (Popularity 4.)]
    -> options
+ {team !? hacker && prestige >= 10} [Ask Varga to release Nix into your custody.]
    -> recruit_nix
+ {team !? hacker && prestige < 10} [<0>Ask Varga to release Nix into your custody. (Prestige 10.)]
    -> options
+ [Head back.]
    -> main

= interview
Teo sets you on a crate in front of the scorched dome, which he says is “authentic”, and asks you what Doria smells like, whether you are afraid of the Dorians, and what you had for breakfast. You answer honestly. It goes out to forty billion people that evening. By morning, strangers on a dozen worlds are arguing about you.
~ gain_popularity(2)
~ spend_days(1)
-> options

= marine_drill
Sergeant Okafor’s marines run you through the jungle course twice before noon: mud, vines, a rope over a river that bites, and a wall at the end that you are sure was built higher than regulations allow. You finish the second run in the top three. The marines stop calling you “the cadet”.
~ spend_energy(1)
~ gain_prestige(1)
~ spend_days(1)
-> options

= trading_post
~ show_picture(7)
~ met_ashka = true
The trading post is a roofed platform just outside the east gate, where for eleven years Dorians and humans swapped fruit for tools, songs for medicines. Now it is almost empty.
Almost. A single Dorian sits cross-legged at the far end, taller than any human even seated, skin the blue-black of the night forest, marked with lines of soft light that brighten and fade as she breathes. Her eyes, large and gold, follow you as you climb the steps.
“You are the new one,” she says in slow, careful Union Standard. “From the ship that the Eye struck. I am Ashka, who listens.” The markings pulse. “Few of us come here now. Fewer of you.”
* (sat) [Sit and wait for Ashka to speak again.]
    You sit. You wait. The forest sings. After a long time Ashka’s markings settle into a slow, even glow, and she says, “You know how to be quiet. That is rare in your people. Come again.” She leaves you a small fruit that tastes of honey and smoke.
    ~ ashka_trust = ashka_trust + 2
* (asked) [Ask Ashka straight out why the raids began.]
    Ashka’s markings flicker sharply. “Straight out,” she repeats, tasting the words. “Your people always ask straight out. The answer is not straight. It is a river.” She stands. “When you can follow a river, ask me again.”
    ~ ashka_trust = ashka_trust + 1
-
{ sat:
    On your way back through the gate you realise you are walking more slowly than usual, and listening.
- else:
    A river. You repeat the word to yourself all the way back through the gate.
}
~ spend_days(1)
-> options

= wall
The perimeter wall is mostly cargo plates, rope and hope. You spend a day with the camp engineers, welding, lifting, swearing and sharing warm rations in the shade.
{ background == engineer:
    By noon you have redesigned the east section so it can be raised in half the time. The chief engineer makes you sign the drawing “so we can blame you”.
    ~ gain_prestige(1)
}
~ gain_popularity(2)
~ spend_days(1)
-> options

= message_home
You sit in the comms dome with the relay’s small window of bandwidth and try to say everything in ninety seconds: that you are alive, that the forest sings, that the food is terrible and the sky has two moons. The message will take eleven days to reach Earth. You record it three times before it sounds like you.
Afterwards you feel lighter, as if you had set something down.
~ gain_energy(2)
~ spend_days(1)
-> options

= recruit_quill
Quill hears you out in her cramped office, which is full of sensor logs printed on paper because, she says, “paper can’t be edited from the other side of the camp”.
“You’ve been useful,” she says at last. “And you aren’t on anyone’s payroll that I can find, which puts you in a very small club. All right, {rank_word("{rank}")}. We work together. You find the trouble, I’ll find who paid for it.”
~ recruit(detective)
-> options

= recruit_teo
Teo throws his arms wide. “Finally! A story with legs. Wherever you go, I go, and everyone watches.” The camera drone bobs. “Trust me. When the Council votes, it’ll matter what forty billion people think of you.”
~ recruit(marketing_agent)
-> options

= recruit_lena
Lena Hart listens to what you have found so far with her eyes closed. When you finish, she opens them. “You’re asking the right questions. Nobody here has in months.” She packs a bag with notebooks, dried fruit and an old recorder. “I’ll come. If you want to understand the Dorians, you’ll need someone who has failed to understand them for twenty years.”
~ recruit(psychologist)
-> options

= recruit_amari
Dr. Amari is washing his hands when you ask. He dries them slowly. “I heard what you have been doing out there. Someone should be patching you up properly.” He picks up his bag. “Try not to give me too much work.”
~ recruit(doctor)
-> options

= recruit_nix
Varga listens, drums his fingers on the desk, and finally laughs, a short bark. “The stowaway. Yes, why not. She’s fixed half the camp’s systems through a locked door.” He signs the release. “She’s your responsibility, Rowan. If she steals a shuttle, you’re paying for it.”
~ recruit(hacker)
Nix is waiting outside with her deck computer under her arm. “I knew you’d come round,” she says.
-> options

=== leave_confirm ===
Varga looks up from his desk as you come in. “Ready, Rowan?”
He lists it for you, the way he would for any officer. You are {rank_word("{rank}")} Rowan, with {prestige} prestige and {knowledge_points(knowledge)}. You have won {missions_won()} of the six missions on the board and followed {get_completed_knowledge_branches()} of the four mysteries to the end. {days_left(days)} before the vote.
“Once we leave, we don’t come back before the vote,” he says. “Whatever you have now is what the Council gets.”
+ [Yes. Prepare the shuttle.]
    -> evaluation
+ [Not yet. There is more to do.]
    “Good,” says Varga, and goes back to his reports.
    -> main

=== deadline ===
The message comes at dawn, on every screen in the camp at once: the Council session opens in two days, and the Kelvane has been ordered to bring the expedition’s findings to the Union capital. There is no more time.
Varga finds you on the landing pad. “That’s it, Rowan. Whatever we have, we take.”
+ [{ui_continue}]
-
-> evaluation

// One continue choice back to the hub, for passages that end early.
=== back_to_camp ===
+ [{ui_continue}]
    -> main
