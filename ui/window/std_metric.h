#pragma once

#include <cstdint>

// The style's metrics, in pixels unless said otherwise; the identifier
// texts are the keys of style definitions.
enum class NuStdMetric : int32_t {
    DefLayoutSpace = 0,        // "deflayoutspace"
    ScrollerLayoutSpace,       // "scrollerlayoutspace"
    XSpaceInNuContent,         // "xspaceinnucontent"
    YSpaceInNuContent,         // "yspaceinnucontent"
    XBorderInNuContent,        // "xborderinnucontent"
    YBorderInNuContent,        // "yborderinnucontent"
    DefaultListBoxItemHeight,  // "defaultlistboxitemheight"
    ListBoxItemCheckBoxSize,   // "listboxitemcheckboxsize"
    DefaultTreeItemHeight,     // "defaulttreeitemheight"
    TreeItemCheckBoxSize,      // "treeitemcheckboxsize"
    AlphaEnabled,              // "alphaenabled"
    AlphaDisabled,             // "alphadisabled"
    TabSetLeftSize,            // "tabsetleftsize"
    TabSetRightSize,           // "tabsetrightsize"
    TabSetOverlapSize,         // "tabsetoverlapsize"
    MenuBarLeftSize,           // "menubarleftsize"
    MenuBarRightSize,          // "menubarrightsize"
    MenuBarOverlapSize,        // "menubaroverlapsize"
    CheckBoxIconSize,          // "checkboxiconsize"
    MaxStdIconSizeX,           // "maxstdiconsizex"
    MaxStdIconSizeY,           // "maxstdiconsizey"
    MaxStdBitmapSizeX,         // "maxstdbitmapsizex"
    MaxStdBitmapSizeY,         // "maxstdbitmapsizey"
    HSplitterSize,             // "hsplittersize"
    VSplitterSize,             // "vsplittersize"
    WindowBorderSizeX,         // "windowbordersizex"
    WindowBorderSizeY,         // "windowbordersizey"
};

constexpr int32_t kNuStdMetricCount = 27;
