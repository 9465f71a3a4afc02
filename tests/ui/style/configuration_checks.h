/*
 * Fills a configuration item with fixed fallback values and checks that a style set up from it
 * saves the expected text and that a second style loaded from that text saves the same again.
 * Callers run SetFallback, load the item, initialise the style and then call the check.
 */
#pragma once

#include <gtest/gtest.h>

#include "io/xml_item.h"
#include "ui/style/textured_style.h"

// The configuration the editor falls back to when "Style.cfg" cannot be
// read, and the check that what a style saves loads back unchanged.
namespace NuConfigurationChecks {

inline const char* const kFallbackColours[4] = {"F9A002B6", "F9A002FF", "E7DE81DC", "2CE312FF"};

// Builds the numbered attribute name: 2 gives "maincolor2", which holds kFallbackColours[2].
inline NuString MainColorKey(int32_t i) { return NuString::Concat(NuString("maincolor"), NuString::FromInteger(i)); }

inline void SetFallback(NuXMLItem& configuration) {
    configuration.SetAttribute(NuString("Style"), NuString("Default (light)"));
    for (int32_t i = 0; i < 4; ++i)
        configuration.SetAttribute(MainColorKey(i), NuString(kFallbackColours[i]));
}

// The style was configured with SetFallback and initialised.
inline void ExpectSavedAndReloaded(NuTexturedStyle& style) {
    // The fallback asks for "Default (light)", but the resolved name, and so the saved one, is
    // "Default".
    EXPECT_EQ(NuToStdString(style.GetStyleName()), "Default");
    NuXMLItem saved(NuString("StyleConfiguration"));
    style.SaveConfiguration(saved);
    EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString("Style"), NuString())), "Default");
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(NuToStdString(saved.GetAttribute(MainColorKey(i), NuString())), kFallbackColours[i]);
    // SetFallback leaves both factors out, so these are defaults; the comparison is on text, so
    // the twelve decimals count.
    for (const char* key : {"ResizeX", "ResizeY"})
        EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString(key), NuString())), "1.000000000000") << key;

    NuTexturedStyle again;
    again.LoadConfiguration(saved);
    again.Initialize(nullptr);
    NuXMLItem resaved(NuString("StyleConfiguration"));
    again.SaveConfiguration(resaved);
    // The saved values were checked above, so equality here also pins the second save.
    for (const char* key : {"Style", "maincolor0", "maincolor1", "maincolor2", "maincolor3", "ResizeX", "ResizeY"})
        EXPECT_EQ(NuToStdString(resaved.GetAttribute(NuString(key), NuString())),
                  NuToStdString(saved.GetAttribute(NuString(key), NuString())))
            << key;
}

}  // namespace NuConfigurationChecks
