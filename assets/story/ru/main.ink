// Kelvane, русский. В каждом языке те же файлы с теми же узлами, стежками, переменными,
// переходами и условиями; различается только показываемый текст (см. ../README.md).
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

// Страница вступления проигрывает историю отсюда.
-> intro
