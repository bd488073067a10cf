// A Russian page for screenshots of Cyrillic text, until the Russian story exists.
VAR ui_continue = "Дальше."
VAR ui_error_empty = "Страница пуста."
VAR ui_go_back = "Назад"
VAR ui_go_to_world_map = "Карта мира"
VAR ui_go_to_secrets = "Расследовать"
VAR ui_load_strategy_game = "Начать учения"
VAR ui_restart_from_available_checkpoints = "Контрольные точки"
VAR ui_start_new_game = "Новая игра"
VAR ui_to_battle = "В бой"
VAR ui_warning_restart_game = "Начать новую игру?"
VAR ui_modal_yes = "Да"
VAR ui_modal_no = "Нет"
VAR ui_show_image = "Показать картину"
VAR ui_hide_image = "Скрыть картину"

-> character_creation

=== character_creation ===
Зал посвящения в этот час пуст, если не считать дежурного офицера и мерцающего терминала у дальней стены.
«Имя, курсант», — говорит офицер, не поднимая глаз.
>>META>> Здесь автор говорит с читателем: выбор ниже определит, кем вы прибудете на Дорию.
>>ENERGY_ICON>> Энергия: 12.
Экран загорается. Ёлочные огни доков видны даже отсюда, щит станции тихо гудит.
* [Пилот. Дайте мне корабль, и я найду дорогу.] -> done
* [Инженер. Если что-то сломано, я починю.] -> done
* [Дипломат. Большинство драк можно уговорить.] -> done
* [<0>Десантник. Кто-то должен держать строй.] -> done

=== done ===
Офицер кивает и ставит печать.
-> END
