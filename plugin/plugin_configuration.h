#pragma once

#include <cstdint>

class NuXMLItem;

// The two configuration files the plug-ins of all editions share. Load never
// fails: a missing, unreadable or malformed file leaves the item empty and
// named "Configuration". Save renames the item "Configuration" and replaces
// the file safely (a failed save leaves the old file whole); its errors
// reach the caller.

// "GlobalConfiguration.xml" in the module's data folder: default editor
// size, editor mode, default settings.
class NuGlobalConfiguration {
public:
    static void Load(NuXMLItem& item);
    static void Save(NuXMLItem& item);
};

// "NuPluginConfiguration.xml" in the maker's folder of the user's
// application data: surround, confirmations, tablet mode.
class NuPluginConfiguration {
public:
    static void Load(NuXMLItem& item);
    static void Save(NuXMLItem& item);
};

// The process-wide tablet-mode flag: while set, controls leave the mouse
// pointer where it is while values are dragged. Initially off.
bool NuGetTabletMode() noexcept;
void NuSetTabletMode(bool on) noexcept;
