/*
 * Declares enumerations together with the tables and functions that convert them to and from
 * stored identifiers. The enumerators are numbered from 0 without explicit values, and these
 * numbers are positions in the name tables, so an enumeration and its table have to change
 * together. The functions work on plain int32_t: an enumerator converts to it implicitly, while a
 * parse result needs a cast back. Generic code starts from the type instead and reaches the value
 * count and the table through NuEnumTraits. Thread priorities, languages and countries take their
 * enumerations from the core headers.
 */
#pragma once

#include <cstdint>

#include "core/locale.h"
#include "core/string.h"
#include "core/thread.h"
#include "ui/values/enum_identifier_hash.h"

// The enumerations that settings, presets, control descriptions and styles
// store by identifier, with their name tables. The identifiers and their
// order are part of those formats: never reorder or rename them.
//
// Every table has a text function (value to identifier, borrowed from the
// table; the empty text outside the table) and a parse function (identifier
// to value, case and accents ignored, whole texts only; an empty or unknown
// text gives the table's fallback, never an error).

// Standard icons of the styles; "controlname" (53) has no image.
enum NuStdIcon : int32_t {
    // kStdIcons follows this order one for one: kStdIconLeft is 0, kStdIconCheckBoxOff is 47,
    // kStdIconPhone is 52. An enumerator inserted in the middle would pair all later ones with the
    // wrong names.
    kStdIconLeft, kStdIconRight, kStdIconUp, kStdIconDown, kStdIconAdd, kStdIconDelete, kStdIconMoveUp,
    kStdIconMoveDown, kStdIconDuplicate, kStdIconReport, kStdIconList, kStdIconEye, kStdIconPlus, kStdIconMinus,
    kStdIconMul, kStdIconDiv, kStdIconClose, kStdIconMaximize, kStdIconUnmaximize, kStdIconMinimize, kStdIconHelp,
    kStdIconCollapse, kStdIconLoad, kStdIconSave, kStdIconSaveAs, kStdIconDeleteFile, kStdIconDirectory,
    kStdIconDirectoryUp, kStdIconCancel, kStdIconOk, kStdIconDefault, kStdIconEnable, kStdIconPencil,
    kStdIconSelector, kStdIconEraser, kStdIconArrow, kStdIconClipboardCopy, kStdIconClipboardPaste, kStdIconProcess,
    kStdIconPlay, kStdIconPause, kStdIconZoomIn, kStdIconZoomOut, kStdIconZoomDefault, kStdIconBullet1,
    kStdIconBullet2, kStdIconBullet3, kStdIconCheckBoxOff, kStdIconCheckBoxOn, kStdIconCheckBoxGrayed, kStdIconWww,
    kStdIconMail, kStdIconPhone, kStdIconControlName,
};

// kStdBitmapYes is 0 and therefore also what an unknown bitmap name parses to.
enum NuStdBitmap : int32_t {
    kStdBitmapYes, kStdBitmapNo, kStdBitmapNotice, kStdBitmapQuestion, kStdBitmapExclamation,
};

enum NuStdCursor : int32_t {
    kStdCursorArrow, kStdCursorWait, kStdCursorCross, kStdCursorIBeam, kStdCursorLink, kStdCursorNo, kStdCursorPen,
    kStdCursorEraser, kStdCursorSelection, kStdCursorMove, kStdCursorSize, kStdCursorArrowUD, kStdCursorArrowLR,
    kStdCursorHollow,
};

enum NuStdFont : int32_t {
    kStdFontNormal, kStdFontBold, kStdFontItalic, kStdFontSmall, kStdFontLarge1, kStdFontLarge2, kStdFontLarge3,
    kStdFontLarge4,
};

// Standard colours; a style keeps colours for the first eight.
enum NuStdColor : int32_t {
    // kStdColorBlue, 7, is the last value that NuEnumTraits counts. The four from kStdColorControl
    // on have names and convert both ways, but lie outside the counted range.
    kStdColorText, kStdColorShape, kStdColorHighlight, kStdColorLight, kStdColorDark, kStdColorRed, kStdColorGreen,
    kStdColorBlue, kStdColorControl, kStdColorControlItem, kStdColorInfo, kStdColorShortcut,
};

// Both layouts have a "Center" of value 1, but the other names belong to one direction only:
// "Right" parsed as a vertical layout is unknown and gives 0, kVerticalLayoutTop.
enum NuHorizontalObjectLayout : int32_t { kHorizontalLayoutLeft, kHorizontalLayoutCenter, kHorizontalLayoutRight };
enum NuVerticalObjectLayout : int32_t { kVerticalLayoutTop, kVerticalLayoutCenter, kVerticalLayoutBottom };

// kControlTypeEmpty, 0, is also the result for an unknown name, so a misspelt control type reads
// as "empty" and raises no error.
enum NuControlType : int32_t {
    kControlTypeEmpty, kControlTypeNoBackground, kControlTypeWindow, kControlTypePanel, kControlTypeControl,
    kControlTypeStatic, kControlTypeButton, kControlTypeCaptionButton, kControlTypeCheckBox, kControlTypeTracker,
    kControlTypeRotator, kControlTypeKnob, kControlTypeHScrollBar, kControlTypeVScrollBar, kControlTypeEdit,
    kControlTypeSwitcher, kControlTypeProgressBar, kControlTypeListBox, kControlTypeTreeControl, kControlTypeTabSet,
    kControlTypeMenu, kControlTypeMenuBar,
};

// An unknown caption name gives kCaptionTypeNone, 0, and not kCaptionTypeNormal, which is 2.
enum NuCaptionType : int32_t { kCaptionTypeNone, kCaptionTypeSmall, kCaptionTypeNormal, kCaptionTypeLarge };

// The result of a modal window.
enum NuModalValue : int32_t { kModalNone, kModalOk, kModalCancel, kModalYes, kModalNo };

enum NuCheckBoxState : int32_t { kCheckBoxOff, kCheckBoxOn, kCheckBoxGrayed };

// The name table takes its fallback from kAnalyzerChannelMix, so this constant and the position of
// "Mix" in the table have to stay equal; both are 2.
enum NuSpectralAnalyzerChannelMode : int32_t {
    kAnalyzerChannelLeft, kAnalyzerChannelRight, kAnalyzerChannelMix, kAnalyzerChannelLeftAndRight,
};

enum NuSignalWindowType : int32_t {
    kSignalWindowRectangular, kSignalWindowHamming, kSignalWindowHann, kSignalWindowBlackman, kSignalWindowCosine,
    kSignalWindowLanczos, kSignalWindowBartlett, kSignalWindowGauss, kSignalWindowKaiser,
};

// How the product derives its analog filters from the curve.
enum NuFAAlgorithm : int32_t { kFAAlgorithmDefault, kFAAlgorithmOptimized };

// Modes of the plug-in adapter's controller assignments, multiparameters
// and note controllers (the adapter names them as its members).
enum NuRangeMode : int32_t { kRangeUpAndDown, kRangeFullRange, kRangeUpOnly, kRangeDownOnly, kRangeInterval };
enum NuMultiParameterMode : int32_t {
    kMultiParameterNormal, kMultiParameterSwitch, kMultiParameterTrigger, kMultiParameterBanks,
};
enum NuMultiParameterValueMode : int32_t { kMultiParameterPercents, kMultiParameterByFirstParameter };
// Each variant for all octaves directly follows its plain form: 2 and 3 for on/off, 4 and 5 for
// switch.
enum NuNoteControllerMode : int32_t {
    kNoteControllerLinear, kNoteControllerLogarithmic, kNoteControllerOnOff, kNoteControllerOnOffAllOctaves,
    kNoteControllerSwitch, kNoteControllerSwitchAllOctaves,
};

// The name tables with their hash records.
extern const NuEnumIdentifierHash<5> NuRangeModeNames;
// The number is the count of names and part of the type, so it has to agree with the definition.
// Tables of different sizes are unrelated classes; code that handles several of them has to be a
// template or go through the functions below.
extern const NuEnumIdentifierHash<4> NuMultiParameterModeNames;
extern const NuEnumIdentifierHash<2> NuMultiParameterValueModeNames;
extern const NuEnumIdentifierHash<6> NuNoteControllerModeNames;
extern const NuEnumIdentifierHash<2> NuFAAlgorithmNames;
extern const NuEnumIdentifierHash<4> NuSpectralAnalyzerChannelModeNames;
extern const NuEnumIdentifierHash<9> NuSignalWindowTypeNames;
// The generator's modes have a table but no enumeration here, and so no NuEnumTraits entry; they
// are used as the plain numbers 0 and 1.
extern const NuEnumIdentifierHash<2> NuSignalGeneratorModeNames;
extern const NuEnumIdentifierHash<54> NuStdIconNames;
extern const NuEnumIdentifierHash<5> NuStdBitmapNames;
extern const NuEnumIdentifierHash<14> NuStdCursorNames;
extern const NuEnumIdentifierHash<8> NuStdFontNames;
extern const NuEnumIdentifierHash<12> NuStdColorNames;
extern const NuEnumIdentifierHash<3> NuHorizontalObjectLayoutNames;
extern const NuEnumIdentifierHash<3> NuVerticalObjectLayoutNames;
// The language and country tables are defined in ui/values/locale_names.cpp, apart from the
// others.
extern const NuEnumIdentifierHash<142> NuLocaleLanguageNames;
extern const NuEnumIdentifierHash<241> NuLocaleCountryNames;
extern const NuEnumIdentifierHash<7> NuThreadPriorityNames;
extern const NuEnumIdentifierHash<22> NuControlTypeNames;
extern const NuEnumIdentifierHash<4> NuCaptionTypeNames;
extern const NuEnumIdentifierHash<5> NuModalValueNames;
extern const NuEnumIdentifierHash<3> NuCheckBoxStateNames;

// Parse functions of the adapter's modes (their texts are the values').
int32_t NuRangeModeFromText(const NuString& text) noexcept;
// The adapter's modes have no text function of their own; a value's text comes from the table, as
// in NuMultiParameterModeNames.ToText(3) for "Banks".
int32_t NuMultiParameterModeFromText(const NuString& text) noexcept;
int32_t NuMultiParameterValueModeFromText(const NuString& text) noexcept;
int32_t NuNoteControllerModeFromText(const NuString& text) noexcept;

NuString NuFAAlgorithmToText(int32_t value) noexcept;
int32_t NuFAAlgorithmFromText(const NuString& text) noexcept;
// An empty or unknown text gives 2 ("Mix").
NuString NuSpectralAnalyzerChannelModeToText(int32_t value) noexcept;
int32_t NuSpectralAnalyzerChannelModeFromText(const NuString& text) noexcept;
NuString NuSignalWindowTypeToText(int32_t value) noexcept;
int32_t NuSignalWindowTypeFromText(const NuString& text) noexcept;
// "Normal" 0, "Harmonics" 1: the signal generator's stored mode.
int32_t NuSignalGeneratorModeFromText(const NuString& text) noexcept;

NuString NuStdIconToText(int32_t value) noexcept;
int32_t NuStdIconFromText(const NuString& text) noexcept;
NuString NuStdBitmapToText(int32_t value) noexcept;
int32_t NuStdBitmapFromText(const NuString& text) noexcept;
NuString NuStdCursorToText(int32_t value) noexcept;
int32_t NuStdCursorFromText(const NuString& text) noexcept;
NuString NuStdFontToText(int32_t value) noexcept;
int32_t NuStdFontFromText(const NuString& text) noexcept;
NuString NuStdColorToText(int32_t value) noexcept;
int32_t NuStdColorFromText(const NuString& text) noexcept;
NuString NuHorizontalObjectLayoutToText(int32_t value) noexcept;
int32_t NuHorizontalObjectLayoutFromText(const NuString& text) noexcept;
NuString NuVerticalObjectLayoutToText(int32_t value) noexcept;
int32_t NuVerticalObjectLayoutFromText(const NuString& text) noexcept;
NuString NuLocaleLanguageToText(int32_t value) noexcept;
int32_t NuLocaleLanguageFromText(const NuString& text) noexcept;
NuString NuLocaleCountryToText(int32_t value) noexcept;
int32_t NuLocaleCountryFromText(const NuString& text) noexcept;
NuString NuThreadPriorityToText(int32_t value) noexcept;
int32_t NuThreadPriorityFromText(const NuString& text) noexcept;
NuString NuControlTypeToText(int32_t value) noexcept;
int32_t NuControlTypeFromText(const NuString& text) noexcept;
NuString NuCaptionTypeToText(int32_t value) noexcept;
int32_t NuCaptionTypeFromText(const NuString& text) noexcept;
NuString NuModalValueToText(int32_t value) noexcept;
int32_t NuModalValueFromText(const NuString& text) noexcept;
NuString NuCheckBoxStateToText(int32_t value) noexcept;
int32_t NuCheckBoxStateFromText(const NuString& text) noexcept;

// What an enumeration value needs of its enumeration: the number of values
// it takes (kCount, which may be fewer than the table holds) and the name
// table.
template <typename T>
struct NuEnumTraits;

// Defines one specialization. Names() has a deduced return type because each table size is a class
// of its own. Count is written by hand and must not exceed the size of the table, since values
// beyond it have only the empty text. The last semicolon is left to each use, and the macro is
// undefined after the list so that it does not reach files including this header. The primary
// template has no definition, so using a type that is not listed fails to compile.
#define NU_ENUM_TRAITS(Type, Count, Table)                                                                 \
    template <>                                                                                            \
    struct NuEnumTraits<Type> {                                                                            \
        static constexpr int32_t kCount = Count;                                                           \
        static const auto& Names() noexcept { return Table; }                                              \
    }

NU_ENUM_TRAITS(NuRangeMode, 5, NuRangeModeNames);
NU_ENUM_TRAITS(NuMultiParameterMode, 4, NuMultiParameterModeNames);
NU_ENUM_TRAITS(NuMultiParameterValueMode, 2, NuMultiParameterValueModeNames);
NU_ENUM_TRAITS(NuNoteControllerMode, 6, NuNoteControllerModeNames);
NU_ENUM_TRAITS(NuFAAlgorithm, 2, NuFAAlgorithmNames);
NU_ENUM_TRAITS(NuSpectralAnalyzerChannelMode, 4, NuSpectralAnalyzerChannelModeNames);
NU_ENUM_TRAITS(NuSignalWindowType, 9, NuSignalWindowTypeNames);
// 53 covers kStdIconLeft to kStdIconPhone and leaves out kStdIconControlName.
// NuStdIconFromText("controlname") still gives 53, so a parsed value needs a check against kCount
// before it indexes anything of kCount entries.
NU_ENUM_TRAITS(NuStdIcon, 53, NuStdIconNames);
NU_ENUM_TRAITS(NuStdBitmap, 5, NuStdBitmapNames);
NU_ENUM_TRAITS(NuStdCursor, 14, NuStdCursorNames);
NU_ENUM_TRAITS(NuStdFont, 8, NuStdFontNames);
// 8 of the 12 names count: "blue" gives 7 and is inside the range, "control" gives 8 and is
// outside.
NU_ENUM_TRAITS(NuStdColor, 8, NuStdColorNames);
NU_ENUM_TRAITS(NuHorizontalObjectLayout, 3, NuHorizontalObjectLayoutNames);
NU_ENUM_TRAITS(NuVerticalObjectLayout, 3, NuVerticalObjectLayoutNames);
// The numbering of the enumerations nested in NuLocale has to equal the table order. A value added
// there needs a name, a larger table size and a larger count here.
NU_ENUM_TRAITS(NuLocale::Language, 142, NuLocaleLanguageNames);
NU_ENUM_TRAITS(NuLocale::Country, 241, NuLocaleCountryNames);
NU_ENUM_TRAITS(NuThread::Priority, 7, NuThreadPriorityNames);
NU_ENUM_TRAITS(NuControlType, 22, NuControlTypeNames);
NU_ENUM_TRAITS(NuCaptionType, 4, NuCaptionTypeNames);
NU_ENUM_TRAITS(NuModalValue, 5, NuModalValueNames);
NU_ENUM_TRAITS(NuCheckBoxState, 3, NuCheckBoxStateNames);

#undef NU_ENUM_TRAITS
