#pragma once

#include <cstdint>
#include <memory>

#include "midi/multi_parameter.h"

class NuAudioEffectPluginToAudioPluginAdapter;
class NuControl;
class NuMenu;

// Where the multiparameter editor window joins the buttons. Null entries do
// nothing: no editor window is built into the program.
struct NuMultiParameterEditorHooks {
    // A caption click: opens (or brings up) the editor of the index.
    void (*open)(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t index) = nullptr;
    // Learning starts: the editor of the index closes.
    void (*close)(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t index) = nullptr;
    // The value moved: the open editor shows its banks lit again.
    void (*highlightBanks)(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t index) = nullptr;
    // The value parameter or a host row changed: the open editor refreshes
    // its controls.
    void (*refresh)(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t index) = nullptr;
};
// Installed once at start-up, before any editor exists.
void NuSetMultiParameterEditorHooks(const NuMultiParameterEditorHooks& hooks) noexcept;

class NuValue;
// A new value object over the multiparameter's own value field, shown and
// typed through the multiparameter's texts (its control owns it).
NuValue* NuCreateMultiParameterValue(NuMultiParameter& multi);
const NuMultiParameterEditorHooks& NuGetMultiParameterEditorHooks() noexcept;

// A multiparameter of the effect layer: its smart learn menu, the context
// commands (MIDI controller attachment, reordering) and the way to its
// editor and buttons.
class NuEffectMultiParameter : public NuMultiParameter {
public:
    static constexpr int32_t kLearn = 0;
    static constexpr int32_t kClearAndLearn = 1;
    static constexpr int32_t kAttachController = 10;
    static constexpr int32_t kReorderFirst = 20;

    NuEffectMultiParameter(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t index);
    ~NuEffectMultiParameter() override;

    // Finishes learning when it runs, else shows the menu over the owner's
    // window and runs the chosen item. False, with nothing run, when this
    // object or the owner's window went while the menu showed (the host
    // closed the editor or destroyed the plug-in inside its loop).
    bool ShowLearnMenu(NuControl* owner);
    // -1 (nothing chosen) and unknown numbers do nothing.
    void OnLearnMenuCommand(int64_t item);
    // The menu that is showing; null otherwise.
    NuMenu* GetLearnMenu() const noexcept { return learnMenu_.get(); }

    void CloseEditor() override;
    void AddContextMenuItems(NuMenu* menu) override;
    void OnContextMenuCommand(int32_t command) override;
    void OnLearningChanged() override;

private:
    void AttachController();
    void MoveTo(int32_t target);

    NuAudioEffectPluginToAudioPluginAdapter& adapter_;
    // Shared with the running menu's loop, which may outlive this object.
    std::shared_ptr<NuMenu> learnMenu_;
    // Expires with this object: a modal loop finds out whether it still lives.
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};
