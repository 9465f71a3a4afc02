#pragma once

// The system's handle of the test program itself, usable as a loaded
// library's handle (dlopen's or GetModuleHandle's).
void* NuTestProgramHandle();
