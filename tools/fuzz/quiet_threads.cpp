// Every fuzz target: the window system's timer threads stay unstarted. They
// wake on their own clock and run instrumented code, whose coverage would
// land on whichever input ran at the time, so one seed would find other
// inputs from run to run.

#include "ui/window/windows.h"

namespace {

const bool kQuiet = (NuSetWindowsThreadsStarted(false), true);

}  // namespace
