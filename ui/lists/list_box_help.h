#pragma once

class NuXMLItem;

// The help of every list box: its name and the mouse and key lines.
struct NuListBoxHelp {
    static const char* const kSingleName;
    static const char* const kMultipleName;
    // Appends "controlname" and the "controlitem" lines for the options.
    static void Append(NuXMLItem& item, bool multiselect, bool itemmovable);
};
