#pragma once
// The style configuration windows: the base style's (four main colours,
// definition files) and the textured style's (definition by name, size
// factors). Both edit the live style in place and restore the snapshot
// taken at opening on Cancel.

#include <cstdint>

#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "ui/lists/list_box.h"
#include "ui/values/unit_values.h"
#include "ui/window/window.h"

class NuBaseStyle;
class NuColorSelectButton;
class NuContentData;
class NuTexturedStyle;
class NuWindows;

class NuBaseStyleConfiguration : public NuWindow {
public:
    // windowOnly: stops after the window and the snapshot (the textured
    // window builds its own contents).
    NuBaseStyleConfiguration(NuWindow* owner, NuBaseStyle& style, bool windowOnly);
    ~NuBaseStyleConfiguration() override;

    NuBaseStyle& GetConfiguredStyle() const noexcept { return style_; }
    bool IsChanged() const noexcept { return changed_; }
    NuPresetManagerT<NuBaseStyleConfiguration>& GetPresetManager() noexcept { return presets_; }
    const NuXMLItem& GetSnapshot() const noexcept { return snapshot_; }
    NuColorSelectButton* GetColorButton(int32_t index) const noexcept { return colorButtons_[index & 3]; }

    // Builds, shows modally and destroys the window of the style's kind;
    // the changed flag.
    static bool Configure(NuBaseStyle& style, NuWindow* parent);

    // Every window drawn with the style measures itself again and is
    // re-laid out.
    static void RelayoutStyledWindows(NuWindows* windows, NuStyle* style);

    void OnColorChange();
    void OnLoadDefinition();
    void OnSaveDefinition();
    void OnCancel();

    // --- Presets of category "nubasestyleconfiguration".
    bool SavePresetItem(NuXMLItem& element);
    bool LoadPresetColors(NuXMLItem& element);
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window);

    // The definition file into the style; false (style untouched) when it
    // cannot be read or does not initialise.
    bool LoadDefinitionFile(const NuString& path);

protected:
    // The labelled four main-colour buttons on the container's last layout
    // (a grid of 4 columns).
    void AddColorButtons(NuControl& container);
    // Re-initialises the style, sets the changed flag and re-lays out.
    void ApplyStyle();

    NuBaseStyle& style_;
    bool changed_ = false;
    NuPresetManagerT<NuBaseStyleConfiguration> presets_;
    NuXMLItem snapshot_;

private:
    void OnWindowNotify(NuOnNotifyParams* params);

    // The definition held at opening, for Cancel after a loaded file.
    NuMemoryStream definitionSnapshot_;
    bool definitionSnapshotTaken_ = false;
    bool definitionLoaded_ = false;
    NuColorSelectButton* colorButtons_[4] = {};
};

template <>
struct NuPresetOperations<NuBaseStyleConfiguration> {
    static bool GetContent(NuBaseStyleConfiguration& object, NuXMLItem& element, NuContentData& content,
                           NuControl* window) {
        return object.GetPresetContent(element, content, window);
    }
    static bool Save(NuBaseStyleConfiguration& object, NuXMLItem& element, int32_t, NuControl*, bool) {
        return object.SavePresetItem(element);
    }
    static bool Load(NuBaseStyleConfiguration& object, NuXMLItem& element, NuControl*) {
        return object.LoadPresetColors(element);
    }
    // The style's presets have no random preset.
    static bool ApplyRandom(NuBaseStyleConfiguration&, NuXMLItem&, NuControl*) { return false; }
};

class NuTexturedStyleConfiguration : public NuBaseStyleConfiguration {
public:
    static constexpr double kMinSize = 0.8;
    static constexpr double kMaxSize = 2.0;

    NuTexturedStyleConfiguration(NuWindow* owner, NuTexturedStyle& style);
    ~NuTexturedStyleConfiguration() override;

    void OnSettingsChange();

    NuStringListBox* GetStyleList() const noexcept { return list_; }
    NuValueStepPercents& GetSizeX() noexcept { return sizeX_; }
    NuValueStepPercents& GetSizeY() noexcept { return sizeY_; }

private:
    NuTexturedStyle& textured_;
    NuStringListBox* list_ = nullptr;
    NuString stylesFolder_;
    double resizeX_ = 1.0;
    double resizeY_ = 1.0;
    NuValueStepPercents sizeX_;
    NuValueStepPercents sizeY_;
};

// Installs (or removes) the configurator of the base and textured styles.
void NuInstallStyleConfiguration(bool install) noexcept;
