// The voyage on the Kelvane and the simulator drill (the tutorial mission).

=== travel_to_doria ===
~ show_picture(2)
Orbital Dock Seven smells of coolant and burnt coffee. Beyond the viewport wall the Kelvane hangs in her cradle: long, grey and scarred, a survey cruiser that has outlived two refits and one war. Her name is stencilled along the hull in letters taller than you are.
A woman in a captain’s coat is arguing with a loading officer about crates. She breaks off when she sees you. “You’re Varga’s cadet. Sora Anand, captain. Welcome aboard my ship.” She says “my ship” the way other people say “my child”. “The commander’s on the observation deck. He hates being kept waiting, and he has been waiting since dawn.”
>>>CHECKPOINT #1 #Departure from Earth
* (at_once) [Report to Commander Varga at once.]
    You take the lift to the observation deck at a run and arrive a full minute early. Varga notices. He notices everything.
    ~ gain_prestige(1)
* (helped) [Help Captain Anand settle the argument first.]
    The crates turn out to be medical stores, logged as mining tools by someone in a hurry. You read the manifest twice, point at the error, and the loading officer goes pale and waves them aboard. Anand gives you a long, appraising look. “Huh,” is all she says, but the crew who saw it will remember.
    ~ gain_popularity(2)
- (briefing)
Commander Ilya Varga is older than his pictures and seems to fill the whole observation deck. He stands at the glass with his hands clasped behind him, watching the Earth turn blue and white beneath the dock.
“Rowan. Sit.” You sit. He does not. {helped:“Anand tells me you’ve been reading her manifests. Good. Read mine as carefully.”|“You’re early. Good habit. Keep it.”} “You’ve read the briefing, so you know the part they let you know. Here is the rest. Eleven years of peace with the Dorians, and then, in one season, four raids. My people say the raiders want us gone. The Council says the raiders prove Doria is too dangerous to protect. The consortiums say nothing at all, and smile.”
He turns from the window. “In thirty-four days the Council votes. When it does, I want to put the truth in front of them, and a camp that is still standing. I can’t do both alone. That’s what you’re for.”
* (what_first) [“What do you need me to do first, sir?”]
    “Listen. Learn. Win the fights I give you.” He almost smiles. “And find out what the sealed half of that briefing is hiding. I have my clearance, Rowan, and even I can’t open it.”
* (why_me) [“Why a cadet, sir? Why me?”]
    “Because officers already know what they’re supposed to see.” He holds your eyes. “A cadet still looks. Also, someone I trust asked for you. That will have to do for now.”
-
The Kelvane leaves her cradle an hour later. Earth falls away behind you, the dock shrinks to a glitter, and then the stars slide sideways and smear into the long blue streaks of the transit lane. Nine days to Doria.
{
- why_me: Someone he trusts asked for you. You spend the first night of the voyage trying to guess who.
- else: Listen. Learn. Win. You turn the three words over in your head as the stars smear past.
}
+ [{ui_continue}]
-
-> stowaway

= stowaway
On the second night the ship’s alarms stay silent, but somebody in the cargo hold is not. You are checking the medical crates from the dock, out of habit, when one of them sneezes.
The lid comes up. Inside, between two racks of surgical foam, sits a thin young woman with cropped green hair, a battered deck computer on her knees and the expression of someone calculating how fast you can run.
“Before you call anyone,” she says, “I can fix your navigation array. It’s been lying to your pilots since the dock. Give me ten minutes and I’ll prove it.” A pause. “I’m Nix. I need to get to Doria. My brother was on the survey team that went missing.”
* [Cover for Nix. Let her prove it.]
    ~ nix_covered = true
    You give Nix ten minutes and a borrowed crew jacket. In eight, the navigation array stops drifting by a tenth of a degree every hour, an error nobody on the bridge had noticed. Nix grins like a thief. “Told you. I owe you one, cadet.”
    You do not tell Varga. Not yet. It sits in your stomach like a stone, but Nix is right about the array, and you have a feeling you will need someone who can make machines tell the truth.
    ~ recruit(hacker)
    ~ gain_prestige(-1)
* [Report the stowaway. Rules exist for a reason.]
    You call ship security. Nix does not run; she just closes the deck computer and looks at you with tired eyes. “Fair,” she says. “Ask them to check the navigation array, at least.”
    Security finds the fault in the array within the hour. Varga reads your report and grunts. “Correct, cadet. Correct isn’t always right, but today it’s both.” Nix spends the rest of the voyage in a locked cabin, fixing anything the crew slides under the door.
    ~ gain_prestige(2)
    * * (visited) [Visit Nix in her cabin.]
        You bring her a tray from the mess and a pack of cards. She beats you at every game you know and teaches you two you don’t. Before you leave she says, without looking up, “Tomas is a good pilot. Better than me at everything except this.” She taps her deck. “If he’s alive down there, I’ll find him. With or without your Commander.”
        “With,” you say. She almost smiles.
        ~ gain_popularity(1)
    * * [Leave her to security.]
        You have done what the rules ask. It should feel better than it does.
-
+ [{ui_continue}]
-
-> drill

= drill
~ show_picture(9)
On the fourth day Varga sends you down to the simulator deck. “Before Doria tests you,” he says, “I will.”
{
- nix_covered: Nix, in her borrowed crew jacket, has found a reason to be on the simulator deck. She winks at you and says nothing.
- stowaway.visited: On your way down, a note slides out from under Nix’s door: a sketch of a tile grid with one corner circled. “Start there,” it says.
}
The simulator is a round room with a holographic table at its centre, a tile grid floating above it in soft blue light. Each tile is a metre of ground on a world you have not yet seen; each marker a drone, a wall, a fuel cell. Your squad appears as a single bright piece. The commander stands at the edge of the light with his arms folded.
“One level, three supply crates, and you come out of the far corner alive,” he says. “Every step burns fuel, so don’t wander. Enemies move when you move. If it bleeds you dry, you’ve lost. Clear?”
* [“Clear, sir. Start the drill.”]
    -> tutorial_mission
* (studied) [“Can I study the board first?”]
    “You can study it on the way,” he says. “On Doria you won’t get a first look either.” But he gives you thirty seconds, and you spend every one of them.
    -> tutorial_mission

= crisis
~ show_picture(3)
On the ninth day, an hour before the Kelvane is due to leave the transit lane, the ship screams.
It is not an alarm. It is the hull itself, groaning as something reaches out of the dark ahead and closes around the ship like a fist. The stars in the viewport bend. Consoles spit sparks. Somebody shouts that the gravity readings are impossible, and somebody else shouts back that they are happening anyway.
You reach the bridge as the lights fail. In the red glow of the emergency lamps Captain Anand is slumped against the helm, blood on her temple. The first officer is on the floor. The ship is falling out of the lane, tumbling, and the pilot’s seat is empty.
“Gravity wave,” gasps a sensor officer. “Coming from Doria. From the field. It’s reaching all the way out here.”
* [Take the helm. Somebody has to fly this ship.]
    -> helm
* [Get the wounded to Dr. Amari. Lives first.]
    -> wounded
* [Call the commander and wait for orders.]
    -> orders

= helm
~ took_helm = true
You drop into the pilot’s seat. The controls are slick with someone’s blood, and the ship is turning end over end through a sky that will not hold still.
{ background == pilot:
    Your hands know this before your head does. You feel the wave the way you would feel a crosswind on a runway: a push, a pull, a rhythm. You stop fighting it and ride it, throttle down, attitude jets in short bursts, and the Kelvane swings out of its tumble like a dancer coming out of a spin.
- else:
    You are no pilot, and the Kelvane knows it. For three long seconds the ship fights you and wins. Then you remember the simulator: small moves, no wandering. You stop yanking at the controls, feed the attitude jets in short bursts, and slowly, shuddering, the tumble becomes a roll and the roll becomes a glide.
    ~ spend_energy(2)
}
When the wave passes, the Kelvane is out of the lane and level, two thousand kilometres from where she should be, but whole. The bridge crew is staring at you.
Captain Anand opens her eyes and sees who is flying her ship. “Well,” she says faintly. “Don’t scratch her.”
~ unlock("the_captain_on_the_bridge")
~ gain_prestige(3)
-> arrival

= wounded
You get your shoulder under the captain’s arm and shout for help with the first officer. Together with two crew members you carry them down the tilting corridor to the medical bay, where a broad, calm man in a stained white coat is already strapping patients to tables as the ship lurches.
“Dr. Yusuf Amari,” he says, without looking up. “Put her there. Hold this. Press here. Harder.” You press. For the next twenty minutes you are his hands, while somebody on the bridge brings the ship back under control the slow way.
When it is over, Amari looks at you properly for the first time. “You didn’t panic and you didn’t faint. On Doria, that makes you rare. If you ever need a doctor down there, cadet, come and find me.”
~ recruit(doctor)
~ gain_popularity(2)
-> arrival

= orders
You hit the commander’s channel. Varga is already moving; you hear his boots on the deck before you hear his voice. “Hold position, cadet. Don’t touch anything.” He arrives thirty seconds later, pulls the first officer upright by his collar and puts him back in the pilot’s seat.
It takes the two of them eleven minutes to stop the tumble. Eleven minutes of screaming metal, and three crew members go to the medical bay with broken bones.
“You followed orders,” Varga says afterwards. He does not make it sound like praise or blame. “Next time, cadet, think about whether the orders are coming fast enough.”
~ spend_energy(1)
-> arrival

= arrival
~ show_picture(4)
Doria rises out of the dark an hour later.
It is the most beautiful thing you have ever seen. A world of deep green and violet, banded with white cloud, with two small moons, one silver, one the colour of rust, hanging close beside it like lanterns. On the night side, whole continents glow faintly, the light of forests that shine in the dark.
And in the north, on a high plateau, something else shines: a single bright point, steady as a star, brighter than any city. The Kulman field.
“That’s what hit us,” the sensor officer whispers. “That, from here.”
Varga comes to stand beside you at the viewport. For a long time he says nothing.
“Thirty-four days,” he says at last. “Get some sleep, Rowan. We land at dawn.”
>>>CHECKPOINT #2 #Arrival at Doria
+ [{ui_continue}]
-
-> landing

=== tutorial_mission ===
# description: Simulator drill aboard the Kelvane
# rewards: +1 prestige
# energy: 0
# time: 0 days
# difficulty: EASY
# mission: 0
# levels: 1
# objective: supply crates
# maxItems: 3
The lights dim. The grid sharpens until you can see grain in the virtual stone. Somewhere a simulated drone clicks into life.
{ travel_to_doria.studied: You already know where the crates are. Now you only have to reach them. }
“Begin,” says Varga.
>>>TUTORIAL
-> DONE

= victory
The last crate blinks into your squad’s inventory and the exit tile swallows your piece in a ring of light. The grid fades. The simulator deck is just a round grey room again.
Varga unfolds his arms. “Acceptable,” he says, which the crew tells you later is the highest word in his vocabulary.
~ gain_prestige(1)
~ unlock("spaceship_trooper")
+ [{ui_continue}]
-
-> travel_to_doria.crisis

= defeat
Your piece flickers and goes out. Red letters hang in the air: SQUAD LOST.
“Dead,” Varga says, not unkindly. “On Doria you stay dead. Here you get to learn something.” He resets the table. “Again, or do you want to think about it?”
+ [Run the drill again.]
    -> tutorial_mission
+ [Think about it. Move on.]
    “Think hard,” he says, and leaves you alone with the grey table.
    -> travel_to_doria.crisis
