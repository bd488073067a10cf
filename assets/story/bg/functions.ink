// Български етикети и редове с показатели. Всеки език определя тези функции със същите
// имена и аргументи; различават се само текстовете.

// Етикет на чина за картата на играча и досието.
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

// Етикет на член на екипа за досието и портретите.
=== function echo_team(name)
{
- name == "psychologist": ~ return "Д-р Лена Харт, ксенопсихоложка"
- name == "marketing_agent": ~ return "Тео Марлоу, Съюзна телевизия"
- name == "detective": ~ return "Инспектор Дара Куил"
- name == "doctor": ~ return "Д-р Юсуф Амари, лекар"
- name == "hacker": ~ return "Никс, системна магьосница"
- else: ~ return name
}

// Думата след броя на дните: единствено число само за точно един ден.
// Чинът в текст, с малка буква („вече си мичман“).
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

// Съществителното след число: plural(n, one, few, many). На български „one“ е за 1, а
// „few“ е формата след всяко друго число (бройната форма при мъжки род: „5 маяка“);
// „many“ не се използва.
=== function plural(n, one, few, many)
{ n == 1 || n == -1:
    ~ return one
}
~ return few

// „остават 12 дни“, за отброяването в текста.
=== function days_left(n)
~ return "{plural(n, "остава", "остават", "остават")} {n} {display_days(n)}"

// „12 точки знание“.
=== function knowledge_points(n)
~ return "{n} {plural(n, "точка знание", "точки знание", "точки знание")}"

// Имена, които поставят някого до играча, за линтера на историята: ред с тях се показва
// само когато членът е в екипа, а за „ashka“ — след като met_ashka е вдигнато.
=== function lint_presence(who)
{
- who == "hacker": ~ return "Никс"
- who == "ashka": ~ return "Ашка"
- else: ~ return ""
}

=== function display_days(n)
{ n == 1 || n == -1:
    ~ return "ден"
}
~ return "дни"

=== function say_prestige(n)
>>PRESTIGE_ICON>> Престиж {signed(n)}

=== function say_popularity(n)
>>POPULARITY_ICON>> Популярност {signed(n)}

=== function say_energy(n)
>>ENERGY_ICON>> Енергия {signed(n)}

=== function say_days(n)
>>DAYS_ICON>> {n == 1:Минава|Минават} {n} {display_days(n)}. До гласуването в Съвета {days_left(days)}.

=== function say_knowledge(n)
>>KNOWLEDGE_ICON>> Знание {signed(n)}

=== function say_promotion()
>>RANK_ICON>> Полево повишение: вече си {rank_word("{rank}")}.

=== function say_recruit(member)
>>YES_ICON>> Нов член на екипа ти: {echo_team("{member}")}.

=== function say_flawless()
>>YES_ICON>> Нито драскотина. Отрядът ще разказва за това седмици наред.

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
