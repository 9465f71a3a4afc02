#pragma once

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "core/string.h"
#include "ui/window/control.h"

// Named demo windows of the layout kinds: each is a root control whose
// children are fixed boxes placed by one kind's worked example, ready to be
// made a window and rendered. The root's size is the scene's own.
struct NuLayoutScene {
    const char* name;
    int32_t width;
    int32_t height;
};

extern const NuLayoutScene kNuLayoutScenes[];
extern const int32_t kNuLayoutSceneCount;

// A fixed box of a scene: its own minimal size, stretch both ways allowed.
// It paints itself in the colour of its id with a darker frame, so that
// rendered scenes show where each box went.
class NuLayoutSceneBox : public NuControl {
public:
    NuLayoutSceneBox(NuControl* parent, const char* id, int32_t width, int32_t height, int32_t ratioX,
                     int32_t ratioY);
    uint8_t GetStretchDirections() override { return 3; }
    void Paint(NuDrawer& drawer) override;
    // The opaque fill colour of a box id.
    static NuColor ColorOf(const char* id) noexcept;
};

// The scene's root, or null for an unknown name. Children carry the ids
// the tests look up.
std::unique_ptr<NuControl> NuBuildLayoutScene(const NuString& name);
// Builds the scene's children and layouts into a root of the caller's (a
// window, say); false for an unknown name. The root's size is left alone.
bool NuBuildLayoutSceneInto(NuControl& root, const NuString& name);
// Measures and arranges the root's layouts in its own client area.
void NuArrangeLayoutScene(NuControl& root);
// The child of root with that id (null when none).
NuControl* NuFindSceneControl(NuControl& root, const char* id);
