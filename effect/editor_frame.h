#pragma once
// What the editor frame takes from the layers above it: the preset bar of
// the adapter's preset manager is built by the preset windows' layer, which
// installs its builder here when the deliverable starts. Without one the
// frame has no preset bar.

class NuAudioEffectPluginToAudioPluginAdapter;
class NuCaptionButton;
class NuControl;

// Adds the bar's caption buttons to the editor; the presets button.
using NuEffectPresetBarBuilder = NuCaptionButton* (*)(NuAudioEffectPluginToAudioPluginAdapter& adapter,
                                                      NuControl& editor);
// Returns the builder installed before (null: none).
NuEffectPresetBarBuilder NuSetEffectPresetBarBuilder(NuEffectPresetBarBuilder builder) noexcept;
NuEffectPresetBarBuilder NuGetEffectPresetBarBuilder() noexcept;
