// Русские подписи и строки показателей. В каждом языке эти функции определены с теми же
// именами и аргументами; различаются только тексты.

// Звание для карточки игрока и листа персонажа.
=== function echo_rank(name)
{
- name == "cadet": ~ return "Кадет"
- name == "ensign": ~ return "Мичман"
- name == "lieutenant": ~ return "Лейтенант"
- name == "captain": ~ return "Капитан"
- name == "major": ~ return "Майор"
- name == "colonel": ~ return "Полковник"
- name == "general": ~ return "Генерал"
- else: ~ return name
}

// Подпись члена команды для листа персонажа и портретов.
=== function echo_team(name)
{
- name == "psychologist": ~ return "Д-р Лена Харт, ксенопсихолог"
- name == "marketing_agent": ~ return "Тео Марлоу, Союзное вещание"
- name == "detective": ~ return "Инспектор Дара Квилл"
- name == "doctor": ~ return "Д-р Юсуф Амари, врач"
- name == "hacker": ~ return "Никс, кудесница систем"
- else: ~ return name
}

// Звание внутри фразы, со строчной буквы («теперь вы мичман»).
=== function rank_word(name)
{
- name == "cadet": ~ return "кадет"
- name == "ensign": ~ return "мичман"
- name == "lieutenant": ~ return "лейтенант"
- name == "captain": ~ return "капитан"
- name == "major": ~ return "майор"
- name == "colonel": ~ return "полковник"
- name == "general": ~ return "генерал"
- else: ~ return name
}

// Существительное при числе: plural(n, one, few, many) — 1, 21, 101 «один»; 2–4, 22–24
// «few»; 0, 5–20, 25–30, 111–114 «many» (по n mod 10 и n mod 100, для отрицательных — по
// модулю).
=== function plural(n, one, few, many)
~ temp m = n
{ m < 0:
    ~ m = -m
}
~ temp m100 = m % 100
~ temp m10 = m % 10
{ m100 >= 11 && m100 <= 14:
    ~ return many
}
{ m10 == 1:
    ~ return one
}
{ m10 >= 2 && m10 <= 4:
    ~ return few
}
~ return many

// «осталось 12 дней», для обратного отсчёта в тексте.
=== function days_left(n)
~ return "{plural(n, "остался", "осталось", "осталось")} {n} {display_days(n)}"

// «12 очков знаний».
=== function knowledge_points(n)
~ return "{n} {plural(n, "очко знаний", "очка знаний", "очков знаний")}"

// Имена, которые ставят кого-то рядом с игроком, для линтера истории: строка с ними
// показывается, только если этот член команды с вами, а для «ashka» — когда поднят
// met_ashka. «Ашк» находит и «Ашка», и «Ашку», и «Ашкой».
=== function lint_presence(who)
{
- who == "hacker": ~ return "Никс"
- who == "ashka": ~ return "Ашк"
- else: ~ return ""
}

// Слово после числа дней на счётчике: 1, 21, 101 день; 2–4, 22–24 дня; 5–20, 111 дней.
=== function display_days(n)
~ temp m = n
{ m < 0:
    ~ m = -m
}
~ temp m100 = m % 100
~ temp m10 = m % 10
{ m100 >= 11 && m100 <= 14:
    ~ return "дней"
}
{ m10 == 1:
    ~ return "день"
}
{ m10 >= 2 && m10 <= 4:
    ~ return "дня"
}
~ return "дней"

=== function say_prestige(n)
>>PRESTIGE_ICON>> Престиж {signed(n)}

=== function say_popularity(n)
>>POPULARITY_ICON>> Популярность {signed(n)}

=== function say_energy(n)
>>ENERGY_ICON>> Энергия {signed(n)}

=== function say_days(n)
>>DAYS_ICON>> {plural(n, "Проходит", "Проходят", "Проходит")} {n} {display_days(n)}. До голосования Совета {days_left(days)}.

=== function say_knowledge(n)
>>KNOWLEDGE_ICON>> Знания {signed(n)}

=== function say_promotion()
>>RANK_ICON>> Полевое повышение: теперь вы {rank_word("{rank}")}.

=== function say_recruit(member)
>>YES_ICON>> Новый член команды: {echo_team("{member}")}.

=== function say_flawless()
>>YES_ICON>> Ни царапины. Отряд будет пересказывать эту историю неделями.

=== function say_achievement(name)
{
- name == "battlefield": >>ACH_BATTLEFIELD>> {ui_ach_battlefield_title}: {ui_ach_battlefield_desc}
- name == "cult_personality": >>ACH_CULT_PERSONALITY>> {ui_ach_cult_personality_title}: {ui_ach_cult_personality_desc}
- name == "forever_war": >>ACH_FOREVER_WAR>> {ui_ach_forever_war_title}: {ui_ach_forever_war_desc}
- name == "foundation_layer": >>ACH_FOUNDATION_LAYER>> {ui_ach_foundation_layer_title}: {ui_ach_foundation_layer_desc}
- name == "spaceship_trooper": >>ACH_SPACESHIP_TROOPER>> {ui_ach_spaceship_trooper_title}: {ui_ach_spaceship_trooper_desc}
- name == "the_captain_on_the_bridge": >>ACH_THE_CAPTAIN_ON_THE_BRIDGE>> {ui_ach_the_captain_on_the_bridge_title}: {ui_ach_the_captain_on_the_bridge_desc}
- name == "the_final_frontier": >>ACH_THE_FINAL_FRONTIER>> {ui_ach_the_final_frontier_title}: {ui_ach_the_final_frontier_desc}
- name == "the_red_pill": >>ACH_THE_RED_PILL>> {ui_ach_the_red_pill_title}: {ui_ach_the_red_pill_desc}
- name == "the_space_cadet": >>ACH_THE_SPACE_CADET>> {ui_ach_the_space_cadet_title}: {ui_ach_the_space_cadet_desc}
- name == "time_machine": >>ACH_TIME_MACHINE>> {ui_ach_time_machine_title}: {ui_ach_time_machine_desc}
- name == "victors_game": >>ACH_VICTORS_GAME>> {ui_ach_victors_game_title}: {ui_ach_victors_game_desc}
}
