/*
 * Gives the root of drive C as the default window image folder.
 */
#include "ui/files/help_window.h"

NuString NuDefaultWindowImageFolder() { return NuString("C:/"); }
