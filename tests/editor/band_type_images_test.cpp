/*
 * Checks the loading of the band type icons, first with a fake loader that notes the requested
 * names and throws for one of them, then with the real resource package. A missing icon costs just
 * its own type, and a repeated load asks again for what is still empty. The second test needs the
 * module instance to be set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/module.h"
#include "editor/band_type_images.h"

namespace {

std::vector<std::string> gRequested;

// A 2 x 2 image for every name but "eqhighshelf", which is missing.
void FakeLoader(NuBitmap& image, const NuString& resource) {
    gRequested.push_back(NuToStdString(resource));
    // Thrown before Create, so the image stays empty, and that is what makes the second run ask
    // for it again.
    if (NuToStdString(resource) == "eqhighshelf")
        throw NuException(NuString("Cannot find requested resource (eqhighshelf)."));
    image.Create(NuSize{2, 2}, false);
}

TEST(BandTypeImagesTest, AMissingIconLeavesOnlyThatTypeEmpty) {
    gRequested.clear();
    NuBitmap images[kNuBandTypeImages];
    NuLoadBandTypeImages(images, kNuBandTypeImages, &FakeLoader);
    // The names follow the type values 0 to 8. Types 5 and 6 share the pictures of 3 and 4, so two
    // names are requested twice.
    EXPECT_EQ(gRequested, (std::vector<std::string>{"eqpeak", "eqlowshelf", "eqhighshelf", "eqlowpass", "eqhighpass",
                                                    "eqlowpass", "eqhighpass", "eqbandpass", "eqnotch"}));
    for (int32_t type = 0; type < kNuBandTypeImages; ++type)
        EXPECT_EQ(images[type].IsEmpty(), type == 2) << type;
    // A second run tries only what is still empty.
    gRequested.clear();
    NuLoadBandTypeImages(images, kNuBandTypeImages, &FakeLoader);
    EXPECT_EQ(gRequested, (std::vector<std::string>{"eqhighshelf"}));
    EXPECT_TRUE(NuBandTypeImageResource(9).IsEmpty());
    EXPECT_TRUE(NuBandTypeImageResource(-1).IsEmpty());
}

TEST(BandTypeImagesTest, TheResourcePackageIconsLoadOnce) {
    ASSERT_NE(NuGetModuleInstance(), nullptr);
    for (int32_t type = 0; type < kNuBandTypeImages; ++type) {
        const NuBitmap* image = NuBandTypeImage(type);
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->IsEmpty()) << type;
        EXPECT_EQ(image->GetWidth(), 26) << type;
        EXPECT_EQ(image->GetHeight(), 16) << type;
    }
    const uint32_t* pixels = NuBandTypeImage(0)->GetPixels();
    EXPECT_EQ(NuBandTypeImage(0)->GetPixels(), pixels);
    // Both orders of a pass show the same picture; Peak differs from them.
    const NuBitmap* second = NuBandTypeImage(3);
    const NuBitmap* first = NuBandTypeImage(5);
    const size_t count = static_cast<size_t>(second->GetWidth() * second->GetHeight());
    // Pixels are compared rather than addresses, since the loader fills one bitmap per type. The
    // comparison with Peak rules out that all pictures are simply alike.
    EXPECT_TRUE(std::equal(second->GetPixels(), second->GetPixels() + count, first->GetPixels()));
    EXPECT_FALSE(std::equal(second->GetPixels(), second->GetPixels() + count, NuBandTypeImage(0)->GetPixels()));
    EXPECT_EQ(NuBandTypeImage(9), nullptr);
    EXPECT_EQ(NuBandTypeImage(-1), nullptr);
}

}  // namespace
