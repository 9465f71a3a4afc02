#pragma once

#include "core/string.h"

class NuControl;

// The close question of a window with the confirm-close flag: the question
// box over the window, Yes as the default; true for Yes. The window system
// installs it as the close-question hook.
bool NuAskCloseQuestion(NuControl& window, const NuString& question);
