// Leaving the planet, the Council's hearing and the endings.

=== evaluation ===
~ left_planet = true
~ show_picture(13)
The shuttle lifts off from Camp One at dawn. Below you the domes shrink to white beads, the wall to a grey thread, and the forest spreads out to every horizon, green and violet and singing, though you can no longer hear it.
{ ashka_trust >= 3:
    At the east gate a tall figure stands alone, palms open, and bows. You open your palms against the window and bow back, though she cannot possibly see you.
}
{ team:
    Your team is strapped in around you. Nobody talks much.
}
In the north the Kulman field burns on, steady as a star, counting.
>>>CHECKPOINT #20 #Leaving Doria
+ [{ui_continue}]
-
~ show_picture(11)
Nine days later you stand in the round chamber of pale stone that you have watched so often on the delayed feed. It is larger in person, and colder. Forty peoples look down at you from their tiers.
Envoy Castellan Oren Vey speaks first. He is very good. He speaks of the raids, of the missing scientists, of the brave people of Camp One living in fear. He asks, with great sorrow, that Doria be opened “for the protection of all”. Then he turns to you with a kind smile. “The cadet has served on Doria. Let us hear the cadet.”
Every eye in the chamber is on you. Varga, in the second row, gives you the smallest nod.
{ knowledge >= 40:
    You have more than enough to say. The question is whether you will say it.
- else:
    You know less than you wish you did. But you know some things.
}
+ [Tell them everything you know, whatever it costs.]
    ~ told_truth = true
    You tell them. {knowledge_aggression == knowledge_aggression.extreme:You play the recording from Ember Gorge, and Julian Lisle’s silver voice fills the chamber.} {knowledge_galactic_union == knowledge_galactic_union.extreme:You read them the list of the three dead worlds.} {knowledge_field == knowledge_field.extreme:You hold up Aren Kulman’s data core.} {knowledge_planet == knowledge_planet.extreme:You describe the star map under Vael, and the small blue point third from the sun.} {vey_answer == 3:You play them the Envoy’s own midnight call, his warm silver voice offering you a rank for a report.} {knowledge < 40:It is not enough, and you can feel it not being enough, but you say it all.}
    -> hearing
+ [Give the report they expect: the missions, the camp, the facts.]
    ~ told_truth = false
    You give a soldier’s report: the relay, the convoys, the drones, the raids. It is accurate. It is careful. Vey nods along to every word.
    -> hearing

= hearing
{ objectives_reached() == 4:
    ~ unlock("victors_game")
}
{
- told_truth && knowledge >= 40 && get_completed_knowledge_branches() > 2 && (prestige > 24 || rank == general):
    -> triumph
- told_truth && knowledge >= 40 && get_completed_knowledge_branches() > 2:
    -> voice_of_the_people
- told_truth:
    -> not_enough
- prestige > 24 || rank == general:
    -> medal
- else:
    -> recalled
}

= triumph
~ show_picture(14)
For a long moment the chamber is utterly silent. Then it is not silent at all.
{ knowledge_aggression == knowledge_aggression.extreme:
    Vey tries to speak and is shouted down. By evening Julian Lisle is in custody; by the next morning, so is Castellan Oren Vey.
- else:
    Vey tries to answer and, for the first time anyone can remember, stumbles over his words. Within the week he resigns his office “for reasons of health”. Nobody believes the reasons.
}
{ knowledge_galactic_union == knowledge_galactic_union.extreme:
    The delegates of Thessar, who lost a world of their own to a drained field three centuries ago, stand up as one and walk out of the chamber until Project Lantern is closed. It is closed that night, its files opened to every member people, and the Council orders an inquiry into the three dead worlds and into what the Union owes the Builders’ other children.
- else:
    The Council orders an inquiry into the Sarn claim, and into whoever let drills onto a protected world.
}
The vote, when it comes, is not close. Doria is declared a protected world in perpetuity.
They give you a medal in the great hall of the Academy, on a blue cushion, under the flags of the Union. Instructor Oduya is in the front row. She does not clap. She just nods, once, as if to say: you read it.
{ knowledge_aggression == knowledge_aggression.extreme && (team ? psychologist || ashka_trust >= 4):
    -> peace
}
-> coda

= peace
A year later you return to Doria, not as a cadet but as the Union’s first envoy to the clans, {met_ashka:with Ashka at your side|{team ? psychologist:with Lena Hart at your side|with the elders of the clans beside you}}. On the platform by the east gate, under the singing trees, humans and Dorians sign a treaty that both sides wrote together: no drill will ever touch Zuvad again, and the Dorians will take their own seat in the Council, to speak for every world that was sung awake.
~ unlock("foundation_layer")
-> coda

= voice_of_the_people
~ show_picture(14)
The Council does not believe you. Vey is too smooth, you are too young, and a field rank earned on a frontier world counts for little in a chamber that measures truth by the size of the speaker’s shoulder boards. He thanks you warmly for your “vivid account” and calls for the vote.
{ popularity >= 12 || team ? marketing_agent:
    But the chamber is not the only audience. {team ? marketing_agent:Teo Marlow’s drone has recorded every word, and by nightfall forty billion people have seen it.|Your interviews from Camp One have made you a face people know, and by nightfall every word you said has crossed the Union.} {knowledge_aggression == knowledge_aggression.extreme:Julian Lisle’s recorded voice plays on every channel.} Crowds gather outside the Council hall and do not go home.
    The vote is postponed, then postponed again, then quietly abandoned. Doria stays protected. You are discharged from the service a month later “for conduct unbecoming a cadet”, and on the day you leave the Academy, a crowd is waiting at the gate to cheer you.
    ~ gain_popularity(3)
- else:
    Nobody outside the chamber hears you. The vote passes by eleven voices. The drills will come to Doria within the year.
    That night, in a cheap room near the hall, you copy everything you have onto a dozen data cores and send them to every news channel you can think of. Perhaps someone will listen. Perhaps it will be in time.
}
-> coda

= not_enough
~ show_picture(14)
{ get_completed_knowledge_branches() > 0:
    You lay out what you found, and they hear the gaps between the pieces. One answer is not three, and Vey knows it.
- else:
    You tell them what you believe, and they hear what you cannot prove.
} Vey does not even need to argue. He only says, gently, “The cadet has been under great strain,” and the chamber murmurs its sympathy.
The vote passes. Doria will be opened. {rank == general:They still give you your medal; generals are not easily ignored, only easily thanked.|You are thanked for your service and sent back to the Academy.}
Walking out of the hall, you think of the forest singing in the dark, and of all the days you could have spent finding out more.
-> coda

= medal
~ show_picture(14)
Your report is exactly what the Council wants to hear: a dangerous world, bravely held. Vey praises you by name. The vote passes easily. Doria will be opened.
They give you your medal in the great hall of the Academy, on a blue cushion, under the flags of the Union. {rank == general:You are the youngest field general in a century.|Your field rank is confirmed.} The cameras love you.
{ knowledge >= 20:
    You smile for them. You know, better than anyone in the hall, what the drills will do to the forest, and you smile anyway. The medal is heavier than it looks.
- else:
    You smile for them, and you try not to think about the singing in the dark.
}
-> coda

= recalled
~ show_picture(14)
Your report is short, and the Council’s attention is shorter. Vey thanks you for your service before you have quite finished. The vote passes. Doria will be opened.
You are sent back to the Academy to finish your final year. Instructor Oduya signs you back in without a word. Only later, passing her office, do you see her sitting alone at her desk with an old picture of a green-violet world in her hands.
-> coda

= coda
The Kelvane, they tell you, has already been sent on another voyage. Somewhere behind you, far out at the edge of Union space, a light in the north of a jungle world goes on counting.
>>RANK_ICON>> Final rank: {rank_word("{rank}")}. Prestige {prestige}, popularity {popularity}, knowledge {knowledge}, missions won {missions_won()} of 6.
+ [{ui_continue}]
-
-> the_end

=== the_end ===
{ not left_planet:
    The last thing you remember is the light going out of the world, very slowly, like a tide going out.
    You wake on the Kelvane, in a medical pod, with Dr. Amari’s tired face above you. You pushed yourself too far, he says; there was nothing left in you to push. The expedition has gone on without you. The Council will vote without you too.
    You lie there for a long time, listening to the hum of the ship, and thinking of the forest singing in the dark.
}
THE END
>>META>> Thank you for playing Kelvane. Every ending is one of several: another cadet, with other choices, might leave Doria in a very different way.
-> END
