#pragma once
// Kelvane::Checkpoint lives with Kelvane::Checkpoints.

#include "game/storage/Checkpoints.h"
