#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/string.h"
#include "core/string_map.h"

class NuControl;
class NuWindow;
class NuWindows;

// Where the help window's code plugs in: F1 and the Help caption button
// reach these process-wide entry points. Until something fills them, help
// requests show nothing.
struct NuHelpHooks {
    // The help window for a control; mode 1 tells the user when there is no
    // help.
    void (*showControlHelp)(NuWindows* windows, uint32_t mode, NuControl* control) = nullptr;
    // A click and a right-button release on a window's Help caption button.
    void (*helpCaptionButton)(NuWindow& window) = nullptr;
    void (*helpButtonRightClick)(NuWindow& window) = nullptr;
};

NuHelpHooks NuGetHelpHooks() noexcept;
// Replaces every hook (empty members clear theirs).
void NuSetHelpHooks(const NuHelpHooks& hooks) noexcept;

// Rewrites the help tags of STML help text into HTML for the documentation
// page: the inline tags become spans of their class, "<p>" a line break,
// "</p>" nothing and the level tags headings; found in any letter case.
void NuConvertHelpTagsToHtml(NuString& text);

// What one documentation page collects while the control tree writes its
// sections: one block per control type met, under the type's name (names
// compared ignoring case and accents), kept in the string map's order.
class NuHelpDocument {
public:
    struct TypeBlock {
        NuString name;
        NuString html;
    };

    bool HasType(const NuString& name) const noexcept { return types_.Find(name) != nullptr; }
    // False, with nothing changed, when the type has a block already.
    bool AddType(const NuString& name, const NuString& html);
    int32_t GetTypeCount() const noexcept { return types_.GetCount(); }
    // The block at that place of the map's order.
    TypeBlock GetType(int32_t index) const;
    const NuStringMap& GetTypes() const noexcept { return types_; }

private:
    NuStringMap types_;
};
