// Kelvane, English. Every language has the same files with the same knots, stitches,
// variables, diverts and conditions; only the displayed text differs (see ../README.md).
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

// The intro page plays the story from here.
-> intro
