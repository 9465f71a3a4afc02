/*
 * Stores 1024 floats as hexadecimal text in an XML item and loads them back, both through
 * NuStoreSpectrum; the context's flag picks the direction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string.h"
#include "equalizer/analyser/spectrum_storage.h"
#include "io/xml_item.h"

namespace {

TEST(SpectrumStorage, HexadecimalLittleEndianRoundTrip) {
    std::vector<float> spectrum(1024);
    for (int32_t i = 0; i < 1024; ++i)
        spectrum[static_cast<size_t>(i)] = 1.0f / static_cast<float>(i + 1);
    spectrum[1] = -2.5e-7f;
    NuXMLItem item(NuString("Comparison"));
    NuStoreSpectrum(spectrum.data(), NuStoreContext(true, &item));
    const std::string text = NuToStdString(item.GetText());
    // 1024 floats of four bytes, two digits per byte. 1.0f is 0x3F800000, written lowest byte
    // first.
    ASSERT_EQ(text.size(), 8192u);
    EXPECT_EQ(text.substr(0, 8), "0000803F"); // 1.0f
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    std::vector<float> loaded(1024, 7.0f);
    NuStoreSpectrum(loaded.data(), NuStoreContext(false, &item));
    EXPECT_EQ(loaded, spectrum);
}

TEST(SpectrumStorage, AnyOtherLengthGivesZeros) {
    for (const char* text : {"", "0000803F", "0000803F00"}) {
        NuXMLItem item(NuString("Comparison"));
        item.SetText(NuString(text));
        // Starting from 7.0f shows that zeros are really written, even where the text begins with
        // a complete value.
        std::vector<float> loaded(1024, 7.0f);
        NuStoreSpectrum(loaded.data(), NuStoreContext(false, &item));
        EXPECT_EQ(loaded, std::vector<float>(1024, 0.0f)) << text;
    }
}

} // namespace
