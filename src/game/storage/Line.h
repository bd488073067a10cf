#pragma once
// Kelvane::Line lives with Kelvane::RenderedContent.

#include "game/storage/RenderedContent.h"
