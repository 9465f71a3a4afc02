#pragma once
// A test over the host set-ups (Config): the program runs as the set-up's
// edition, whose host parameter ids it knows by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/host_parameter_ids.h"
#include "tests/plugin/test_edition.h"

namespace nu_host_test {

// Band 1 a peak at 1 kHz and Q 1 that lifts by `gain` dB, as host
// parameters; `host` (anything with ToNormalized) reads the texts.
template <typename Host>
Setting PeakAtOneKilohertz(const HostParameterIds& ids, Host& host, const char* gain) {
    Setting band;
    const auto set = [&](const char* what, const char* text) {
        const Vst3::ParamID id = ids.BandId(0, what);
        band.push_back({id, host.ToNormalized(id, text)});
    };
    set("Enable", "On");
    set("Type", "Peak");
    set("Frequency", "1000");
    set("Gain", gain);
    set("Q", "1");
    return band;
}

// A band as a user dials it.
struct DialledBand {
    const char* type;  // "Peak", "Low-shelf", "High-shelf"
    int frequency;
    int gainDb;
    double q;
};

// Bands 1 .. n as host parameters, switched on; `host` reads the texts.
template <typename Host>
Setting DialledBands(const HostParameterIds& ids, Host& host, const std::vector<DialledBand>& bands) {
    Setting setting;
    for (size_t k = 0; k < bands.size(); ++k) {
        const DialledBand& b = bands[k];
        const auto set = [&](const char* what, const std::string& text) {
            const Vst3::ParamID id = ids.BandId(static_cast<int>(k), what);
            setting.push_back({id, host.ToNormalized(id, text.c_str())});
        };
        set("Enable", "On");
        set("Type", b.type);
        set("Frequency", std::to_string(b.frequency));
        set("Gain", std::to_string(b.gainDb));
        char q[32];
        std::snprintf(q, sizeof q, "%.2f", b.q);
        set("Q", q);
    }
    return setting;
}

// The bands in a test's name: "Lowshelf100HzPlus12Q100" for each.
inline std::string DialledBandsName(const std::vector<DialledBand>& bands) {
    std::string name;
    for (const DialledBand& b : bands) {
        std::string type = b.type;
        type.erase(std::remove(type.begin(), type.end(), '-'), type.end());
        name += type + std::to_string(b.frequency) + "Hz" + (b.gainDb >= 0 ? "Plus" : "Minus") +
                std::to_string(std::abs(b.gainDb)) + "Q" + std::to_string(static_cast<int>(b.q * 10.0 + 0.5));
    }
    return name;
}

// A test over parameters that each name an edition (their `edition`, into
// kNamedEditions): the program runs as that edition, whose host parameter
// ids it knows by name.
template <typename Param>
class EditionTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        const EditionCase& c = nu_analysis_test::kNamedEditions[this->GetParam().edition];
        NuTestEdition() = c.edition;
        NuTestEdition().productName = c.productName;
        edition_ = c;
        ids_ = HostParameterIds(c);
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }

    template <typename Host>
    Setting PeakAtOneKilohertz(Host& host, const char* gain) const {
        return nu_host_test::PeakAtOneKilohertz(ids_, host, gain);
    }

    EditionCase edition_{};
    HostParameterIds ids_;
};

class HostEditionTest : public EditionTest<Config> {
protected:

    // Band 1 a 1 kHz peak at +6 dB and Q 4, on or off; a 20 Hz notch at Q
    // 20 and the other bands 40 Hz peaks with harmonics beside it, which
    // make a change of band 1 land late.
    Setting LateLandingBands(HostInstance& host, bool on) const {
        Setting c;
        const auto set = [&](ParamID id, const char* text) { c.push_back({id, host.ToNormalized(id, text)}); };
        set(ids_.BandId(0, "Enable"), on ? "On" : "Off");
        set(ids_.BandId(0, "Type"), "Peak");
        set(ids_.BandId(0, "Frequency"), "1000");
        set(ids_.BandId(0, "Gain"), "6");
        set(ids_.BandId(0, "Q"), "4");
        const int notch = 5;
        for (int b = 1; b < edition_.edition.bandCount; ++b) {
            set(ids_.BandId(b, "Enable"), "On");
            if (b == notch) {
                set(ids_.BandId(b, "Type"), "Notch");
                set(ids_.BandId(b, "Frequency"), "20");
                set(ids_.BandId(b, "Q"), "20");
            } else {
                set(ids_.BandId(b, "Type"), "Peak");
                set(ids_.BandId(b, "Frequency"), "40");
                set(ids_.BandId(b, "Gain"), "1");
                set(ids_.BandId(b, "Harmonics"), "1");
                set(ids_.BandId(b, "Harmonics semitones"), "1");
            }
        }
        return c;
    }
};

// The minimum-phase editions and the full linear-phase edition's three
// modes at 48 and 192 kHz (48 kHz alone in the shorter runs).
inline std::vector<Config> EditionsAndModes() {
    std::vector<Config> configs;
    for (double rate : {48000.0, 192000.0}) {
        if (Short() && rate != 48000.0) continue;
        configs.push_back({2, rate, 0});
        configs.push_back({3, rate, 0});
        for (int mode : {0, 1, 2}) configs.push_back({0, rate, mode});
    }
    return configs;
}

}  // namespace nu_host_test
