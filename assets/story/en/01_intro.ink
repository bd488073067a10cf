// The opening (played by the intro page) and character creation.

=== intro ===
>>META>> This story is about you. Every choice you make decides where it goes.
The message arrives at 04:12, Academy time. Your wrist screen flares amber and hums against the bone, the way only a priority signal can.
PRIORITY ONE. UNION SPACE ACADEMY, EARTH. FOR CADET ALEX ROWAN, FINAL YEAR.
You sit up in the dark. Four bunks, four cadets asleep, and the message is for you alone.
“Cadet Rowan. You are reassigned, effective immediately, to the Doria Expedition under Commander Ilya Varga. Report to Orbital Dock Seven by 09:00. The starship Kelvane departs at 10:00. Pack light.”
* [Continue.]
-
Doria. Everyone at the Academy knows the name. A jungle world at the far edge of Union space, home of the Dorians, who call it Zuvad. Home, too, of the Kulman field: a dome of light over a crater that no instrument has ever seen through.
For eleven years Camp One, the Union’s only outpost there, was a quiet posting for botanists and linguists. Three months ago the quiet ended.
The briefing is short, and most of it is marked SEALED. What is left is bad enough. Dorian raiders have struck the camp four times. A survey team is missing near the field. And in thirty-four days the Council of the Galactic Union will vote: keep Doria a protected world, or open it to the mining consortiums that have wanted the Kulman field for decades.
“Commander Varga needs an aide who can think, fight and talk, in whatever order Doria demands,” the message ends. “Your name was put forward.”
It does not say by whom.
* (proud) [A rush of pride. Somebody noticed you.]
    Four years of drills, exams and cold dawns on the parade ground, and somebody noticed. You let yourself grin into the dark.
* (wary) [A chill. Why a cadet? Why you?]
    Commanders do not ask for cadets. Not for a world where people are going missing. Somebody wants you there for a reason, and you would like to know it before you land.
* (ready) [You are already reaching for your bag.]
    Questions can wait. Your bag has been half packed for four years, ever since the day you arrived.
-
At the bottom of the message there is one more line, written by hand and scanned crookedly: “Bring your own reasons. Doria takes everything else. I.V.”
You dress without turning on the light. Outside, the Academy towers stand black against the first grey of dawn, and above them, faint as a thumbprint on glass, glitter the lights of the orbital docks.
* [Continue.]
-
Before a cadet leaves, the Academy asks the same two questions it has asked for a hundred years. Who are you? And what do you bring?
>>>CREATE_CHARACTER
-> DONE

=== character_creation ===
~ show_picture(1)
The induction hall is empty at this hour except for Instructor Maren Oduya, who has signed every departing cadet out of the Academy for twenty years and who looks, as always, as if she has been awake since the day before.
“Rowan.” She taps the desk and your file blooms above it in pale blue light.
{
- intro.proud: “You’re smiling. Don’t. Whoever put your name forward will be watching to see if it was a mistake.”
- intro.wary: “You look as if you haven’t slept. Good. The ones who sleep well before Doria worry me.”
- intro.ready: “Packed already, I see. Good. Doria doesn’t wait for anyone.”
}
“Four years. Decent marks. The file says you were trained for everything, which means nothing. So tell me yourself. What are you, really?”
* [A pilot. Give me a ship and I’ll find the way.]
    ~ background = pilot
    “A pilot.” Oduya nods slowly. “You land the simulator on one engine and tell nobody. Yes, I’ve heard. Varga will like that.”
    ~ gain_prestige(2)
    ~ gain_popularity(1)
* [An engineer. If it’s broken, I can fix it.]
    ~ background = engineer
    “An engineer.” She almost smiles. “Camp One has been falling apart for a year. You’ll never be bored.”
    ~ gain_prestige(1)
    ~ maxEnergy = 11
    ~ gain_energy(1)
* [A diplomat. Most fights can be talked out of.]
    ~ background = diplomat
    “A diplomat.” Oduya leans back. “Most fights. Not all. Remember that when the talking stops.”
    ~ gain_popularity(3)
    ~ ashka_trust = ashka_trust + 1
* [A marine. Somebody has to hold the line.]
    ~ background = marine
    “A marine.” She looks at your shoulders, then at your knuckles. “Good. The last aide Varga had lasted nine days.”
    ~ gain_prestige(1)
    ~ maxEnergy = 12
    ~ gain_energy(2)
-
>>META_ICON>> Your answers set your starting energy, prestige and popularity. The character sheet shows them at any time.
{
- background == pilot: She adds a line to your file: flight assessment aboard the Kelvane, first chance.
- background == engineer: She adds a line to your file: Camp One, generator crew, with her compliments.
- background == diplomat: She adds a line to your file: the Dorian language lessons, on your wrist screen by tonight.
- else: She adds a line to your file: Sergeant Okafor, Camp One marines, expect a volunteer.
}
“And why?” Oduya asks. “Everybody has a reason to go out there. Most of them are wrong. What’s yours?”
* (glory) [Glory. I want my name to mean something.]
    “Honest, at least.” She writes something you cannot read. “Names are cheap on the frontier. Make yours expensive.”
    ~ gain_prestige(1)
* (people) [People. Somebody has to look after the ones out there.]
    “Then look after yourself first. Dead cadets look after nobody.”
    ~ gain_popularity(1)
* (unknown) [The unknown. I want to see what no one has seen.]
    “Doria has plenty of that.” For a moment her tired eyes are somewhere far away. “I served there once, you know. Before the field. Before everything.” She does not explain.
    ~ maxEnergy = maxEnergy + 1
    ~ gain_energy(1)
-
Oduya turns the file towards you. At its foot, in the old formal script, is the oath that every cadet signs before leaving Earth.
“To serve the Union and the worlds beneath it. To tell the truth to those who command me, and to protect those who cannot command anyone.” She holds out the stylus. “Most people sign without reading it. Read it.”
You read it. Then you sign.
~ unlock("the_space_cadet")
{
- glory: “Dock Seven, Rowan,” Oduya says. “Go and make your name expensive. And don’t let Doria keep you.”
- people: “Dock Seven, Rowan,” Oduya says. “Look after them. And don’t let Doria keep you.”
- else: “Dock Seven, Rowan,” Oduya says. “Go and see it. Then come back and tell me whether it is still as green as I remember.”
}
+ [{ui_continue}]
-
-> travel_to_doria
