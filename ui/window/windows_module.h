#pragma once

#include "core/module.h"

class NuStyle;
class NuWindowSystem;
class NuWindows;

// The module of a library with a window system: it owns the window system
// it created and answers the named window-system calls of other framework
// libraries.
class NuWindowsModule : public NuModule {
public:
    NuWindowsModule() = default;
    // Deletes the window system when this module created it and empties the
    // system font list, before the base releases FreeType.
    ~NuWindowsModule() override;

    // The base initialisation, then the named functions
    // "NuWindowsConfiguration", "NuWindowsCreateStyle" and
    // "NuWindowsRegisterStyle", in that order.
    void Initialize() override;
    // The base's joining, then hands this library's window system to the
    // loaded library ("NuWindowsConfiguration"; windows_module_data.cpp).
    void DLLLoaded(NuDynamicLibrary& library) override;
    // A style of the given name; this system has none to offer (null).
    virtual NuStyle* CreateStyle(const NuString& name);
    // Nothing to register in this system.
    virtual void RegisterStyle(bool flag);

    // The library's window system, created once with the given default
    // style and window system (null: none kept, the platform's); this module
    // becomes its creator and deletes it. Both are taken over: while a
    // window system exists nothing is created and they are deleted. The
    // holder's construction failures propagate, and no global is stored.
    void CreateWindows(NuStyle* style, NuWindowSystem* windowSystem);
    // The same without a style or window system of its own; the global
    // window system, new or found.
    NuWindows* CreateWindows();
    bool IsWindowsCreator() const noexcept { return createdWindows_ != nullptr; }

private:
    // The window system this module created, if any; another library's
    // window system handed over later is never deleted here.
    NuWindows* createdWindows_ = nullptr;
};
