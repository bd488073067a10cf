// Kelvane, български. Всеки език има същите файлове със същите възли, подвъзли, променливи,
// отклонения и условия; различава се само показваният текст (вж. ../README.md).
INCLUDE ../common/state.ink
INCLUDE ../common/logic.ink
INCLUDE ui.ink
INCLUDE functions.ink
INCLUDE 01_intro.ink
INCLUDE 02_voyage.ink
INCLUDE 03_camp.ink
INCLUDE 04_missions.ink
INCLUDE 05_secrets.ink
INCLUDE 06_evaluation.ink

// Страницата на увода пуска историята оттук.
-> intro
