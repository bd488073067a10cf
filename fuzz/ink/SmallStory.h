#pragma once
// A small story written for the fuzzers: knots, a thread with a conditional choice, a
// tunnel, a sticky choice, a fallback choice, a list, a shuffle and a tag. Compiled from:
//
//   LIST Bag = (key), lamp, rope
//   VAR gold = 3
//   VAR name = "Ada"
//   -> start
//   == start ==
//   ~ temp seen = 0
//   Hello {name}, you have {gold} gold. #greet
//   <- side
//   * [Take the lamp]
//     ~ Bag += lamp
//     -> cave ->
//     -> start
//   + {gold > 0} Spend a coin
//     ~ gold--
//     -> start
//   * -> END
//   == side ==
//   * {Bag ? key} [Use the key] The door opens. -> DONE
//   == cave ==
//   It is {~dark|very dark|pitch black}. {LIST_COUNT(Bag)}
//   ->->

namespace FuzzInk {

inline constexpr const char* kSmallStory =
    R"ink({"inkVersion":21,"root":[[{"->":"start"},["done",{"#n":"g-0"}],null],"done",{"start":[["ev)ink"
    R"ink(",0,"/ev",{"temp=":"seen"},"^Hello ","ev",{"VAR?":"name"},"out","/ev","^, you have ","ev",)ink"
    R"ink({"VAR?":"gold"},"out","/ev","^ gold. ","#","^greet","/#","\n","thread",{"->":"side"},"ev",)ink"
    R"ink("str","^Take the lamp","/str","/ev",{"*":".^.c-0","flg":20},["ev",{"^->":"start.0.27.$r1"})ink"
    R"ink(,{"temp=":"$r"},"str",{"->":".^.s"},[{"#n":"$r1"}],"/str",{"VAR?":"gold"},0,">","/ev",{"*")ink"
    R"ink(:".^.^.c-1","flg":3},{"s":["^Spend a coin",{"->":"$r","var":true},null]}],{"*":".^.c-2","f)ink"
    R"ink(lg":24},{"c-0":["^ ","\n","ev",{"VAR?":"Bag"},{"VAR?":"lamp"},"+",{"VAR=":"Bag","re":true})ink"
    R"ink(,"/ev",{"->t->":"cave"},{"->":"start"},{"#f":5}],"c-1":["ev",{"^->":"start.0.c-1.$r2"},"/e)ink"
    R"ink(v",{"temp=":"$r"},{"->":".^.^.27.s"},[{"#n":"$r2"}],"\n","ev",{"VAR?":"gold"},1,"-",{"VAR=)ink"
    R"ink(":"gold","re":true},"/ev",{"->":"start"},null],"c-2":["end","\n",{"#f":5}]}],null],"side":)ink"
    R"ink([["ev","str","^Use the key","/str",{"VAR?":"Bag"},{"VAR?":"key"},"?","/ev",{"*":".^.c-0",")ink"
    R"ink(flg":21},{"c-0":["^ The door opens. ","done","\n",{"#f":5}]}],null],"cave":["^It is ",["ev)ink"
    R"ink(","visit",3,"seq","/ev","ev","du",0,"==","/ev",{"->":".^.s0","c":true},"ev","du",1,"==","/)ink"
    R"ink(ev",{"->":".^.s1","c":true},"ev","du",2,"==","/ev",{"->":".^.s2","c":true},"nop",{"s0":["p)ink"
    R"ink(op","^dark",{"->":".^.^.23"},null],"s1":["pop","^very dark",{"->":".^.^.23"},null],"s2":[")ink"
    R"ink(pop","^pitch black",{"->":".^.^.23"},null],"#f":5}],"^. ","ev",{"VAR?":"Bag"},"LIST_COUNT")ink"
    R"ink(,"out","/ev","\n","ev","void","/ev","->->",null],"global decl":["ev",{"list":{"Bag.key":1})ink"
    R"ink(},{"VAR=":"Bag"},3,{"VAR=":"gold"},"str","^Ada","/str",{"VAR=":"name"},"/ev","end",null]}])ink"
    R"ink(,"listDefs":{"Bag":{"key":1,"lamp":2,"rope":3}}})ink";

}  // namespace FuzzInk
