#pragma once
// Ready-made animation controllers for the window contract: a machine with the bool
// parameter "show" and the states Hidden, Show and Hide, whose clips are named
// <prefix>Hidden, <prefix>Show and <prefix>Hide (windows compare clip names, so each
// window passes its own prefix). Show fades the window's canvas group in while it grows
// from 0.96 to full size and turns input on at once; Hide fades it out and turns input
// off at once; once faded out it rests in Hidden.

#include <string>

#include "engine/anim/AnimStateMachine.h"

namespace Kelvane {

engine::AnimControllerDef WindowController(const std::string& prefix, float seconds = 0.25f);

}  // namespace Kelvane
