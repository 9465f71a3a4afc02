#include "plugin/exports/vst2_entry.cpp"
#include "plugin/exports/vst3_entry.cpp"
