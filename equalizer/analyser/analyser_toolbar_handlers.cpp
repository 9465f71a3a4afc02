/*
 * Runs the toolbar actions of the advanced analyser inside NuGuardBoundary. The enable handlers
 * reconfigure at the current input rate, and OnEnableMicroSonogram first sets the enabled switch
 * so that Reconfigure sees it; OnReset calls ResetAll instead.
 */
#include "core/exception.h"
#include "core/relaxed_access.h"
#include "equalizer/analyser/advanced_analyzer.h"

void NuSpectralAnalyzerAdvanced::OnEnable() {
    NuGuardBoundary("OnEnable", [&] { Reconfigure(GetInputSampleRate(), true); });
}

void NuSpectralAnalyzerAdvanced::OnEnableMicroSonogram() {
    NuGuardBoundary("OnEnableMicroSonogram", [&] {
        // The audio thread reads the byte while it feeds blocks.
        NuStoreRelaxed(settings.enabled, true);
        Reconfigure(GetInputSampleRate(), true);
    });
}

void NuSpectralAnalyzerAdvanced::OnSonogramEnable() {
    NuGuardBoundary("OnSonogramEnable", [&] { Reconfigure(GetInputSampleRate(), true); });
}

void NuSpectralAnalyzerAdvanced::OnReset() {
    NuGuardBoundary("OnReset", [&] { ResetAll(); });
}
