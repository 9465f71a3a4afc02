/*
 * Covers the loading and tinting of the band point images, first through a fake loader and then
 * with the images of the resource package. The fake loader notes the requested names in a global
 * and throws at the third, so the test can see where the loading stops. The second test needs the
 * module instance to be set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/module.h"
#include "editor/band_point_images.h"
#include "editor/equalizer_graphs.h"

namespace {

// Global because the loader is handed over as a plain function and has no other place to report
// to.
std::vector<std::string> gRequested;

// A 2 x 2 grey image for every name but "eqeqpoint3", which is missing.
void FakeLoader(NuBitmap& image, const NuString& resource) {
    gRequested.push_back(NuToStdString(resource));
    if (NuToStdString(resource) == "eqeqpoint3")
        throw NuException(NuString("Cannot find requested resource (eqeqpoint3)."));
    image.Create(NuSize{2, 2}, false);
    image.Fill(NuColor{200, 80, 40, 255});
}

TEST(BandPointImagesTest, AMissingImageEndsTheLoadingWithTheEarlierOnesTinted) {
    gRequested.clear();
    NuBitmap images[kNuBandPointImages];
    NuLoadBandPointImages(images, kNuBandPointImages, &FakeLoader);
    EXPECT_EQ(gRequested, (std::vector<std::string>{"eqeqpoint1", "eqeqpoint2", "eqeqpoint3"}));
    ASSERT_FALSE(images[0].IsEmpty());
    ASSERT_FALSE(images[1].IsEmpty());
    for (int32_t i = 2; i < kNuBandPointImages; ++i)
        EXPECT_TRUE(images[i].IsEmpty()) << i;
    // Each loaded image took its own band's tint.
    NuBitmap expected[2];
    for (int32_t i = 0; i < 2; ++i) {
        // This call appends "x" to gRequested as well, so the request list has to be compared
        // before this loop.
        FakeLoader(expected[i], NuString("x"));
        expected[i].Colorize(NuBandColor(i));
        EXPECT_EQ(images[i].GetPixels()[0], expected[i].GetPixels()[0]) << i;
    }
    EXPECT_NE(images[0].GetPixels()[0], images[1].GetPixels()[0]);
}

TEST(BandPointImagesTest, TheResourcePackageImagesLoadOnce) {
    ASSERT_NE(NuGetModuleInstance(), nullptr);
    NuBitmap* first = NuBandPointImage(0);
    ASSERT_NE(first, nullptr);
    for (int32_t band = 0; band < kNuBandPointImages; ++band) {
        const NuBitmap* image = NuBandPointImage(band);
        ASSERT_FALSE(image->IsEmpty()) << band;
        EXPECT_EQ(image->GetWidth(), 19) << band;
        EXPECT_EQ(image->GetHeight(), 19) << band;
    }
    // A second editor gets the same images, not reloaded ones.
    const uint32_t* pixels = first->GetPixels();
    // Equal addresses, not merely equal pixels, show that the first load was kept.
    EXPECT_EQ(NuBandPointImage(0)->GetPixels(), pixels);
    EXPECT_EQ(NuBandPointImage(10), nullptr);
    EXPECT_EQ(NuBandPointImage(-1), nullptr);
}

}  // namespace
