#pragma once
// Every record the save files hold.

#include "game/storage/Checkpoints.h"
#include "game/storage/GamebookState.h"
#include "game/storage/MissionData.h"
#include "game/storage/RenderedContent.h"
#include "game/storage/Settings.h"
