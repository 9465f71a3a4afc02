#pragma once
// The host's parameter ids of an edition, by name: a VST 3 id is the
// parameter's place in the host list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_instance.h"

namespace nu_host_test {

class HostParameterIds {
public:
    explicit HostParameterIds(NuKorvellAudioEffectPlugin& plugin) {
        const int32_t count = plugin.GetVisibleParameterCount();
        for (int32_t i = 0; i < count; ++i) names_.push_back(nu_analysis_test::AsciiText(plugin.GetParameterID(i)));
    }
    explicit HostParameterIds(const EditionCase& c) {
        NuKorvellAudioEffectPlugin* plugin = HostInstance::MakePlugin(c);
        *this = HostParameterIds(*plugin);
        delete plugin;
    }
    HostParameterIds() = default;

    ParamID Id(const std::string& name) const {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return static_cast<ParamID>(i);
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }
    // A band's parameter ("Enable", "Gain", ...); bands count from 0.
    ParamID BandId(int band, const char* what) const {
        const std::string n = std::to_string(band + 1);
        return Id("Bands - Equalizer band " + n + " - " + what + " " + n);
    }
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace nu_host_test
