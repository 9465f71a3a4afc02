#pragma once

#include <cstdint>

#include "effect/korvell_audio_effect_plugin.h"
#include "ui/controls/check_box.h"
#include "ui/window/window.h"

class NuButton;
class NuLayout;
class NuPanel;

// The plug-in's global and per-instance options in one non-modal window:
// every click takes effect at once; the window keeps no copy of a setting.
class NuKorvellAudioEffectPlugin::SettingsWindow : public NuWindow {
public:
    // The channels of the surround mode, shown modally over the settings.
    class SurroundSettingsWindow;

    // The automation protection levels: the largest sub-block, in samples.
    static constexpr int32_t kProtectionLevelCount = 5;
    static constexpr int32_t kProtectionSizes[kProtectionLevelCount] = {2048, 256, 32, 8, 1};

    explicit SettingsWindow(NuKorvellAudioEffectPlugin& plugin);
    ~SettingsWindow() override;

    void OnOnlinePresetExchangeChange();
    void OnExchangeNow();
    void OnConfirmationsChange();
    void OnHQUpsamplingChange();
    void OnTabletModeChange();
    void OnSurroundActivatedChange();
    void OnChannelModeChange();
    void OnProtectionChange();
    void OnSurroundSettings();

    NuCheckBox* GetExchangeBox() const noexcept { return exchangeBox_; }
    NuButton* GetExchangeNowButton() const noexcept { return exchangeNow_; }
    NuCheckBox* GetConfirmationsBox() const noexcept { return confirmationsBox_; }
    NuCheckBox* GetHQUpsamplingBox() const noexcept { return hqUpsamplingBox_; }
    NuCheckBox* GetTabletModeBox() const noexcept { return tabletModeBox_; }
    NuCheckBox* GetSurroundBox() const noexcept { return surroundBox_; }
    NuCheckBoxGroup& GetChannelModeGroup() noexcept { return channelModeGroup_; }
    NuCheckBoxGroup& GetProtectionGroup() noexcept { return protectionGroup_; }
    NuButton* GetSurroundSettingsButton() const noexcept { return surroundSettings_; }

private:
    NuPanel* AddPanel(NuLayout& layout, const char* identifier, const char* caption);
    NuCheckBox* AddBox(NuPanel& panel, const char* identifier, const NuString& text, bool checked);
    int32_t CheckedIndex(NuCheckBoxGroup& group);

    NuKorvellAudioEffectPlugin* plugin_;
    NuCheckBox* confirmationsBox_ = nullptr;
    NuCheckBox* exchangeBox_ = nullptr;
    NuCheckBox* hqUpsamplingBox_ = nullptr;
    NuCheckBox* surroundBox_ = nullptr;
    NuCheckBox* tabletModeBox_ = nullptr;
    NuButton* exchangeNow_ = nullptr;
    NuButton* surroundSettings_ = nullptr;
    NuCheckBoxGroup channelModeGroup_;
    NuCheckBoxGroup protectionGroup_;
};

class NuKorvellAudioEffectPlugin::SettingsWindow::SurroundSettingsWindow : public NuWindow {
public:
    explicit SurroundSettingsWindow(NuKorvellAudioEffectPlugin& plugin);
    ~SurroundSettingsWindow() override;

    void OnChannelEnableChange();
    // The channel's name in a layout (0 "5.1", 1 "6.1", 2 "7.1"; channel 1
    // to 8); empty where the layout has no such channel.
    static NuString GetChannelName(int32_t layout, int32_t channel);
    NuCheckBox* GetChannelBox(int32_t channel) const noexcept {
        return channel >= 1 && channel <= 8 ? boxes_[channel - 1] : nullptr;
    }

private:
    NuKorvellAudioEffectPlugin& plugin_;
    NuCheckBox* boxes_[8] = {};
};
