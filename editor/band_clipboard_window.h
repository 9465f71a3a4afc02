#pragma once
// The band window's clipboard: the band's "EqBand" manager with its "copy"
// and "paste" caption buttons on the window, the window's GUI lock around
// each action, and the paste's clamp into the band ranges.

#include "core/event_target.h"
#include "equalizer/band_clipboard.h"

class NuCaptionButton;
class NuWindow;
class TonalignAudioEffectPlugin;

class NuBandClipboardButtons : public NuEventTarget {
public:
    NuBandClipboardButtons() = default;
    ~NuBandClipboardButtons() override = default;
    NuBandClipboardButtons(const NuBandClipboardButtons&) = delete;
    NuBandClipboardButtons& operator=(const NuBandClipboardButtons&) = delete;

    // Binds the manager to one band of the product's equalizer.
    void SetUp(BandPoint& band, TonalignAudioEffectPlugin& product);
    // "copy" then "paste" on the window's caption; the paste button keeps
    // a gap beside it.
    void CreateButtons(NuWindow& parent);

    // Both run under the window's GUI lock (copy reading, paste writing);
    // failures (no "EqBand" data, no XML) throw and change nothing.
    void OnCopy();
    // Loads the band, clamps the bands, re-lays the window out and queues
    // the manager's change event.
    void OnPaste();

    NuBandClipboard& GetManager() noexcept { return manager_; }
    NuCaptionButton* GetCopyButton() const noexcept { return copy_; }
    NuCaptionButton* GetPasteButton() const noexcept { return paste_; }

private:
    NuBandClipboard manager_;
    TonalignAudioEffectPlugin* product_ = nullptr;
    NuWindow* parent_ = nullptr;
    NuCaptionButton* copy_ = nullptr;
    NuCaptionButton* paste_ = nullptr;
};

// The paste without a window: under the equalizer's lock the band is loaded
// from the clipboard and every band is clamped into its ranges, so the
// audio thread never sees a pasted value outside them. Throws, leaving the
// bands as they were, when the clipboard holds no readable "EqBand" data.
void NuPasteBand(NuBandClipboard& manager, TonalignAudioEffectPlugin& product);
