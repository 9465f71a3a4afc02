#pragma once
// The plug-in's editor opened as a host opens it, and controls found by
// identifier anywhere in its tree.

#include "core/string.h"
#include "plugin/audio_plugin.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

// Created, prepared at its default size, parented into the host's frame
// and shown; null when the plug-in made no editor window.
inline NuWindow* NuOpenEditorAsHost(NuAudioPlugin& plugin, void* frame) {
    if (!plugin.CreateEditor())
        return nullptr;
    plugin.PrepareEditor();
    NuWindow* window = plugin.GetEditorWindow();
    if (window == nullptr)
        return nullptr;
    window->SetParentHandle(frame, 0);
    plugin.SetEditorOpen(true);
    window->Open();
    return window;
}

// The first control of the identifier in a depth-first walk from parent
// (parent itself included), or null.
inline NuControl* NuFindControlDeep(NuControl& parent, const char* id) {
    if (NuToStdString(parent.GetID()) == id)
        return &parent;
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
        if (NuControl* found = NuFindControlDeep(*parent.GetChild(i), id))
            return found;
    return nullptr;
}
