/*
 * Converts between stored identifiers and enumeration values. Each array below lists the names of
 * one enumeration in value order, so a name's position is its value. One hash record per array
 * serves both directions, and the functions at the end are thin wrappers over its Parse and
 * ToText. Text to value goes through the record's buckets, which are filled on first use; value to
 * text only indexes the array. The records are the only state, and no setup call is needed before
 * the functions are used.
 */
#include "ui/values/enum_names.h"

namespace {

// The array size is part of the record's constructor parameter, so a name added here does not
// compile until the record's template argument below and its extern declaration are raised too.
const char* const kRangeModes[] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};
// Names have to be unique only within their own array: "Switch" is 1 here and 4 among the note
// controller modes, since Parse searches a single record.
const char* const kMultiParameterModes[] = {"Normal", "Switch", "Trigger", "Banks"};
const char* const kMultiParameterValueModes[] = {"Percents", "By first parameter"};
// Two pairs of names share a beginning and may hash alike, but the comparison covers whole texts:
// "On/Off" gives 2 and "On/Off (all octaves)" gives 3.
const char* const kNoteControllerModes[] = {"Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch",
                                            "Switch (all octaves)"};
const char* const kFAAlgorithms[] = {"Default", "Optimized"};
const char* const kAnalyzerChannelModes[] = {"Left", "Right", "Mix", "Left and right"};
const char* const kSignalWindowTypes[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                          "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
const char* const kSignalGeneratorModes[] = {"Normal", "Harmonics"};
const char* const kStdIcons[] = {
    "left", "right", "up", "down", "add", "delete", "moveup", "movedown", "duplicate", "report", "list", "eye",
    "plus", "minus", "mul", "div", "close", "maximize", "unmaximize", "minimize", "help", "collapse", "load",
    "save", "saveas", "deletefile", "directory", "directoryup", "cancel", "ok", "default", "enable", "pencil",
    "selector", "eraser", "arrow", "clipboardcopy", "clipboardpaste", "process", "play", "pause", "zoomin",
    "zoomout", "zoomdefault", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon", "checkboxgrayed", "www",
    "mail", "phone", "controlname",
};
const char* const kStdBitmaps[] = {"yes", "no", "notice", "question", "exclamation"};
const char* const kStdCursors[] = {"arrow",  "wait",      "cross", "ibeam", "link",    "no",      "pen",
                                   "eraser", "selection", "move",  "size",  "arrowud", "arrowlr", "hollow"};
const char* const kStdFonts[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
const char* const kStdColors[] = {"text",  "shape", "highlight", "light",       "dark", "red",
                                  "green", "blue",  "control",   "controlitem", "info", "shortcut"};
const char* const kHorizontalObjectLayouts[] = {"Left", "Center", "Right"};
const char* const kVerticalObjectLayouts[] = {"Top", "Center", "Bottom"};
// The order has to match NuThread::Priority. "Idle" is 0 and "Normal" is 3, so with the fallback
// of 0 an unknown text gives "Idle", not "Normal".
const char* const kThreadPriorities[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
// Lower case matters only for output: "CheckBox" parses to 8 as well, while ToText(8) gives
// "checkbox" exactly as listed.
const char* const kControlTypes[] = {
    "empty",    "nobackground", "window",  "panel", "control",    "static",     "button", "captionbutton",
    "checkbox", "tracker",      "rotator", "knob",  "hscrollbar", "vscrollbar", "edit",   "switcher",
    "progressbar", "listbox", "treecontrol", "tabset", "menu", "menubar"};
const char* const kCaptionTypes[] = {"none", "small", "normal", "large"};
const char* const kModalValues[] = {"none", "ok", "cancel", "yes", "no"};
const char* const kCheckBoxStates[] = {"off", "on", "grayed"};

}  // namespace

// These const objects have external linkage only because the header included above declares them
// extern. Their constructor is constexpr and its arguments are constants, so the records are
// initialized before any dynamic initialization and can be used by constructors of other global
// objects. Although const, a record still changes once, when its first parse fills the mutable
// buckets.
const NuEnumIdentifierHash<5> NuRangeModeNames(kRangeModes, 0);
const NuEnumIdentifierHash<4> NuMultiParameterModeNames(kMultiParameterModes, 0);
const NuEnumIdentifierHash<2> NuMultiParameterValueModeNames(kMultiParameterValueModes, 0);
const NuEnumIdentifierHash<6> NuNoteControllerModeNames(kNoteControllerModes, 0);
const NuEnumIdentifierHash<2> NuFAAlgorithmNames(kFAAlgorithms, 0);
// The only record here whose fallback is not 0: an empty or unknown text gives
// kAnalyzerChannelMix, 2. Parse returns the fallback unchecked, so it has to be a valid position
// in the table.
const NuEnumIdentifierHash<4> NuSpectralAnalyzerChannelModeNames(kAnalyzerChannelModes, kAnalyzerChannelMix);
const NuEnumIdentifierHash<9> NuSignalWindowTypeNames(kSignalWindowTypes, 0);
const NuEnumIdentifierHash<2> NuSignalGeneratorModeNames(kSignalGeneratorModes, 0);
const NuEnumIdentifierHash<54> NuStdIconNames(kStdIcons, 0);
const NuEnumIdentifierHash<5> NuStdBitmapNames(kStdBitmaps, 0);
const NuEnumIdentifierHash<14> NuStdCursorNames(kStdCursors, 0);
const NuEnumIdentifierHash<8> NuStdFontNames(kStdFonts, 0);
const NuEnumIdentifierHash<12> NuStdColorNames(kStdColors, 0);
const NuEnumIdentifierHash<3> NuHorizontalObjectLayoutNames(kHorizontalObjectLayouts, 0);
const NuEnumIdentifierHash<3> NuVerticalObjectLayoutNames(kVerticalObjectLayouts, 0);
const NuEnumIdentifierHash<7> NuThreadPriorityNames(kThreadPriorities, 0);
const NuEnumIdentifierHash<22> NuControlTypeNames(kControlTypes, 0);
const NuEnumIdentifierHash<4> NuCaptionTypeNames(kCaptionTypes, 0);
const NuEnumIdentifierHash<5> NuModalValueNames(kModalValues, 0);
const NuEnumIdentifierHash<3> NuCheckBoxStateNames(kCheckBoxStates, 0);

// A result of 0 stands for "Up and down" as well as for an empty or unknown text. A caller that
// must tell these apart has to look at the text itself.
int32_t NuRangeModeFromText(const NuString& text) noexcept { return NuRangeModeNames.Parse(text); }
int32_t NuMultiParameterModeFromText(const NuString& text) noexcept { return NuMultiParameterModeNames.Parse(text); }
int32_t NuMultiParameterValueModeFromText(const NuString& text) noexcept {
    return NuMultiParameterValueModeNames.Parse(text);
}
int32_t NuNoteControllerModeFromText(const NuString& text) noexcept { return NuNoteControllerModeNames.Parse(text); }
int32_t NuSignalGeneratorModeFromText(const NuString& text) noexcept { return NuSignalGeneratorModeNames.Parse(text); }

// A value outside the table, here 2 or -1, gives the empty text, and parsing that gives 0, so such
// a value does not survive a round trip.
NuString NuFAAlgorithmToText(int32_t value) noexcept { return NuFAAlgorithmNames.ToText(value); }
int32_t NuFAAlgorithmFromText(const NuString& text) noexcept { return NuFAAlgorithmNames.Parse(text); }
NuString NuSpectralAnalyzerChannelModeToText(int32_t value) noexcept { return NuSpectralAnalyzerChannelModeNames.ToText(value); }
int32_t NuSpectralAnalyzerChannelModeFromText(const NuString& text) noexcept { return NuSpectralAnalyzerChannelModeNames.Parse(text); }
// The result borrows a string literal, which lasts for the whole run, so it stays valid however
// long the caller keeps it.
NuString NuSignalWindowTypeToText(int32_t value) noexcept { return NuSignalWindowTypeNames.ToText(value); }
int32_t NuSignalWindowTypeFromText(const NuString& text) noexcept { return NuSignalWindowTypeNames.Parse(text); }
NuString NuStdIconToText(int32_t value) noexcept { return NuStdIconNames.ToText(value); }
int32_t NuStdIconFromText(const NuString& text) noexcept { return NuStdIconNames.Parse(text); }
NuString NuStdBitmapToText(int32_t value) noexcept { return NuStdBitmapNames.ToText(value); }
int32_t NuStdBitmapFromText(const NuString& text) noexcept { return NuStdBitmapNames.Parse(text); }
NuString NuStdCursorToText(int32_t value) noexcept { return NuStdCursorNames.ToText(value); }
int32_t NuStdCursorFromText(const NuString& text) noexcept { return NuStdCursorNames.Parse(text); }
NuString NuStdFontToText(int32_t value) noexcept { return NuStdFontNames.ToText(value); }
int32_t NuStdFontFromText(const NuString& text) noexcept { return NuStdFontNames.Parse(text); }
NuString NuStdColorToText(int32_t value) noexcept { return NuStdColorNames.ToText(value); }
int32_t NuStdColorFromText(const NuString& text) noexcept { return NuStdColorNames.Parse(text); }
NuString NuHorizontalObjectLayoutToText(int32_t value) noexcept { return NuHorizontalObjectLayoutNames.ToText(value); }
int32_t NuHorizontalObjectLayoutFromText(const NuString& text) noexcept { return NuHorizontalObjectLayoutNames.Parse(text); }
NuString NuVerticalObjectLayoutToText(int32_t value) noexcept { return NuVerticalObjectLayoutNames.ToText(value); }
int32_t NuVerticalObjectLayoutFromText(const NuString& text) noexcept { return NuVerticalObjectLayoutNames.Parse(text); }
NuString NuThreadPriorityToText(int32_t value) noexcept { return NuThreadPriorityNames.ToText(value); }
int32_t NuThreadPriorityFromText(const NuString& text) noexcept { return NuThreadPriorityNames.Parse(text); }
NuString NuControlTypeToText(int32_t value) noexcept { return NuControlTypeNames.ToText(value); }
int32_t NuControlTypeFromText(const NuString& text) noexcept { return NuControlTypeNames.Parse(text); }
NuString NuCaptionTypeToText(int32_t value) noexcept { return NuCaptionTypeNames.ToText(value); }
int32_t NuCaptionTypeFromText(const NuString& text) noexcept { return NuCaptionTypeNames.Parse(text); }
NuString NuModalValueToText(int32_t value) noexcept { return NuModalValueNames.ToText(value); }
int32_t NuModalValueFromText(const NuString& text) noexcept { return NuModalValueNames.Parse(text); }
NuString NuCheckBoxStateToText(int32_t value) noexcept { return NuCheckBoxStateNames.ToText(value); }
int32_t NuCheckBoxStateFromText(const NuString& text) noexcept { return NuCheckBoxStateNames.Parse(text); }
