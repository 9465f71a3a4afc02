#pragma once
// How the product reaches the library that builds its editor: the product,
// equalizer and analyser libraries do not link the user interface, so each
// edition installs the builder at start-up. Without one the editor page
// stays empty.

class NuControl;
class TonalignAudioEffectPlugin;

struct NuProductEditorFactory {
    // Builds the product's controls into the container and attaches them
    // to the product.
    void (*create)(TonalignAudioEffectPlugin& product, NuControl& container);
    // Detaches the product from its editor (the controls belong to the
    // window and go with it).
    void (*release)(TonalignAudioEffectPlugin& product);
    // Builds the automatic-equalization settings window, runs it modally
    // over the product's editor and destroys it; null opens nothing.
    void (*eqSettings)(TonalignAudioEffectPlugin& product) = nullptr;
};

// Returns the previous factory; null uninstalls.
const NuProductEditorFactory* NuSetProductEditorFactory(const NuProductEditorFactory* factory) noexcept;
const NuProductEditorFactory* NuGetProductEditorFactory() noexcept;
