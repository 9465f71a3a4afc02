/*
 * Checks the resource package built into the library, from its raw header and index to the records
 * a container makes of it. The expected image records are written out by hand and compared with
 * the loaded ones in order. The fixture loads the package without copying it, so pointers into the
 * container can be checked against the package's own bytes. Further tests cover lookup by
 * identifier, loading twice, and saving and reloading. The last one changes the process-wide
 * registration and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/resource_package.h"
#include "core/resource_package_layout.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/zlib_stream.h"

namespace {

uint32_t Word(const uint8_t* bytes) {
    // Joins the bytes with the lowest first, whatever the alignment or byte order of the machine:
    // 10 27 00 00 in hexadecimal gives 0x2710, or 10000. Widening before the shift keeps a high
    // top byte from overflowing a signed int.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t Half(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

struct Expected {
    const char* element;
    const char* id;
    // Counted from the start of the binary part, not from the start of the package.
    int32_t offset;
    int32_t size;
    int32_t width;
    int32_t height;
    // Set for images that end in the 26-byte TGA footer.
    bool footer;
};

// The 28 images, after the default style; offsets within the images.
constexpr int32_t kImagesSize = 40210;
// The compressed style comes first in the binary part, so its size is the offset of the first
// image.
constexpr int32_t kImages = kNuBuiltInStyleCompressedSize;

std::vector<Expected> ExpectedRecords() {
    std::vector<Expected> records = {
        {"resource", "logo", kImages + 0, 4140, 32, 32, true},
        {"resourceMultiBand", "MultiBandMute0", kImages + 4140, 528, 11, 11, true},
        {"resourceMultiBand", "MultiBandMute1", kImages + 4668, 528, 11, 11, true},
        {"resourceMultiBand", "MultiBandSolo0", kImages + 5196, 528, 11, 11, true},
        {"resourceMultiBand", "MultiBandSolo1", kImages + 5724, 528, 11, 11, true},
        {"resourceMultiBand", "MultiBandBypass0", kImages + 6252, 528, 11, 11, true},
        {"resourceMultiBand", "MultiBandBypass1", kImages + 6780, 528, 11, 11, true},
        {"resourceEq", "Eqbandpass", kImages + 7308, 1682, 26, 16, false},
        {"resourceEq", "Eqhighpass", kImages + 8990, 1682, 26, 16, false},
        {"resourceEq", "Eqhighshelf", kImages + 10672, 1682, 26, 16, false},
        {"resourceEq", "Eqlowpass", kImages + 12354, 1682, 26, 16, false},
        {"resourceEq", "Eqlowshelf", kImages + 14036, 1682, 26, 16, false},
        {"resourceEq", "Eqhighslope", kImages + 15718, 1682, 26, 16, false},
        {"resourceEq", "Eqlowslope", kImages + 17400, 1682, 26, 16, false},
        {"resourceEq", "Eqnotch", kImages + 19082, 1682, 26, 16, false},
        {"resourceEq", "Eqallpass", kImages + 20764, 1682, 26, 16, false},
        {"resourceEq", "Eqpeak", kImages + 22446, 1682, 26, 16, false},
        {"resourceEq", "Eqeqpoint", kImages + 24128, 1462, 19, 19, false},
    };
    static const char* const kPoints[] = {"Eqeqpoint1", "Eqeqpoint2", "Eqeqpoint3", "Eqeqpoint4", "Eqeqpoint5",
                                          "Eqeqpoint6", "Eqeqpoint7", "Eqeqpoint8", "Eqeqpoint9", "Eqeqpoint10"};
    // The ten points follow one another in steps of 1462 bytes: the tenth starts at 25590 + 9 *
    // 1462 = 38748 and ends at 40210, which is kImagesSize.
    for (int n = 1; n <= 10; ++n)
        records.push_back({"resourceEq", kPoints[n - 1], kImages + 25590 + 1462 * (n - 1), 1462, 19, 19, false});
    return records;
}

class BuiltInPackageTest : public ::testing::Test {
protected:
    void Load(NuResourceContainer& target) {
        // The stream ends with this function, yet the container remains usable, because its data
        // pointers lead to the package's bytes and not to the stream.
        NuMemoryStream stream;
        stream.AttachData(package.data, package.size);
        target.LoadFromMemory(stream);
    }

    const NuResourcePackage package = NuGetBuiltInResourcePackage();
    NuResourceContainer store;
};

TEST_F(BuiltInPackageTest, HeaderAndIndexFollowTheLayout) {
    ASSERT_EQ(package.size, kNuBuiltInResourcePackageSize);
    // The header is three 32-bit words: zero, the size of the index and the size of the binary
    // part. The index therefore starts at byte 12.
    EXPECT_EQ(Word(package.data), 0u);
    EXPECT_EQ(Word(package.data + 4), uint32_t(kNuBuiltInResourcePackageIndexSize));
    EXPECT_EQ(Word(package.data + 8), uint32_t(kNuBuiltInResourcePackageBinarySize));
    // Nothing follows the binary part; the images keep their sizes after the style.
    EXPECT_EQ(12 + kNuBuiltInResourcePackageIndexSize + kNuBuiltInResourcePackageBinarySize, package.size);
    EXPECT_EQ(kNuBuiltInResourcePackageBinarySize, kNuBuiltInStyleCompressedSize + kImagesSize);
    const std::string index(reinterpret_cast<const char*>(package.data + 12), kNuBuiltInResourcePackageIndexSize);
    // Searching backwards from position 0 can match just at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(index.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><solution><resources>"
                          "<resource id=\"nustyle\" offset=\"0\" size=\"" +
                              std::to_string(kNuBuiltInStyleCompressedSize) + "\" compressed=\"1\"/>",
                          0),
              0u)
        << index;
    EXPECT_EQ(index.find("xresource"), std::string::npos);
    // The first and the last occurrence are the same one, so the word appears exactly once.
    EXPECT_EQ(index.find("compressed"), index.rfind("compressed")) << "only the style is compressed";
}

TEST_F(BuiltInPackageTest, LoadsTheStyleAndTwentyEightImagesInPlace) {
    Load(store);
    EXPECT_EQ(store.GetName(), NuString("solution"));
    const std::vector<Expected> expected = ExpectedRecords();
    ASSERT_EQ(store.GetResourceCount(), 29);
    ASSERT_EQ(static_cast<int32_t>(expected.size()), 28);
    // Index and binary part are read from the library's bytes, not copied.
    EXPECT_TRUE(store.IsBinaryBorrowed());
    EXPECT_EQ(store.GetBinaryData(), package.data + 12 + kNuBuiltInResourcePackageIndexSize);
    EXPECT_EQ(store.GetBinarySize(), kNuBuiltInResourcePackageBinarySize);

    // The style: zlib data at the start of the binary part, inflating to a
    // resource container of the size the layout gives.
    NuResourceContainer::Resource& style = store.GetResource(NuString("NUSTYLE"));
    EXPECT_EQ(&style, store.GetResources()[0]);
    EXPECT_TRUE(style.IsCompressed());
    EXPECT_EQ(style.GetData().GetData(), store.GetBinaryData());
    ASSERT_EQ(style.GetData().GetLength(), kNuBuiltInStyleCompressedSize);
    // 0x78 is the usual first byte of zlib data.
    EXPECT_EQ(style.GetData().GetData()[0], 0x78);
    // A compressed record refuses to be read as a plain memory stream; its content has to go
    // through the inflater.
    EXPECT_THROW(style.GetMemoryStream(), NuException);
    style.GetInflater().Open(&style.GetData(), false, 100);
    // One byte more than expected, so a style that inflates to too much gives a wrong total
    // instead of just filling the buffer.
    std::vector<uint8_t> inflated(size_t(kNuBuiltInStyleSize) + 1);
    int32_t total = 0;
    // A read may deliver less than asked for, so the pieces are added up until nothing more comes.
    for (int32_t n; (n = style.GetInflater().Read(inflated.data() + total, int32_t(inflated.size()) - total)) > 0;)
        total += n;
    style.GetInflater().Close();
    ASSERT_EQ(total, kNuBuiltInStyleSize);
    EXPECT_EQ(Word(inflated.data()), 0u);
    // The inflated style has the same three-word header, and its two sizes plus 12 must account
    // for every byte. The sum is made in 64 bits so that it cannot wrap.
    EXPECT_EQ(12 + int64_t(Word(inflated.data() + 4)) + Word(inflated.data() + 8), int64_t(total));

    for (int32_t i = 0; i < 28; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        // Record 0 is the style, so image i is record i + 1.
        NuResourceContainer::Resource* record = store.GetResources()[i + 1];
        EXPECT_EQ(record->GetId(), NuString(e.id));
        EXPECT_EQ(record->GetElement()->GetNameRef(), NuString(e.element));
        EXPECT_FALSE(record->IsCompressed());
        NuMemoryStream& data = record->GetData();
        ASSERT_EQ(data.GetLength(), e.size);
        // Equal pointers, not just equal contents, show that the image is read in place.
        ASSERT_EQ(data.GetData(), store.GetBinaryData() + e.offset);

        // Uncompressed true-colour TGA, 32 bits per pixel, 8 alpha bits.
        const uint8_t* tga = data.GetData();
        EXPECT_EQ(tga[0], 0);
        EXPECT_EQ(tga[1], 0);
        EXPECT_EQ(tga[2], 2);
        EXPECT_EQ(Half(tga + 12), e.width);
        EXPECT_EQ(Half(tga + 14), e.height);
        EXPECT_EQ(tga[16], 32);
        EXPECT_EQ(tga[17] & 0x0F, 8);
        // An 18-byte header and four bytes per pixel: the logo has 18 + 32 * 32 * 4 = 4114 bytes,
        // and its footer brings it to 4140.
        const int32_t pixels = 18 + e.width * e.height * 4;
        EXPECT_EQ(e.size, pixels + (e.footer ? 26 : 0));
        if (e.footer) {
            // The footer is two zero words followed by the signature; the 18 bytes compared
            // include the zero that ends the text.
            EXPECT_EQ(Word(tga + pixels), 0u);
            EXPECT_EQ(Word(tga + pixels + 4), 0u);
            EXPECT_EQ(std::memcmp(tga + pixels + 8, "TRUEVISION-XFILE.", 18), 0);
        }
        // Drawn artwork: not a blank image.
        bool drawn = false;
        // The fourth byte of a pixel is its alpha, so one pixel that is not fully transparent is
        // enough.
        for (int32_t p = 18; p < pixels && !drawn; p += 4)
            drawn = tga[p + 3] != 0;
        EXPECT_TRUE(drawn);
    }
}

TEST_F(BuiltInPackageTest, LookupIgnoresCaseAndRewinds) {
    Load(store);
    NuResourceContainer::Resource& peak = store.GetResource(NuString("Eqpeak"));
    uint8_t bytes[100];
    // Moves the read position away from the start, so that the 0 expected below proves the rewind.
    ASSERT_EQ(peak.GetData().Read(bytes, sizeof bytes), 100);
    NuResourceContainer::Resource& upper = store.GetResource(NuString("EQPEAK"));
    EXPECT_EQ(&upper, &peak);
    // The lookup rewinds the one shared stream, so it also moves the position for whoever holds an
    // earlier reference to this record.
    EXPECT_EQ(upper.GetData().GetPosition(), 0);
    const char16_t wide[] = u"eqEqPoint10";
    EXPECT_EQ(store.GetResource(NuString(wide)).GetId(), NuString("Eqeqpoint10"));
}

TEST_F(BuiltInPackageTest, MissingIdentifierThrowsNamingItAndChangesNothing) {
    Load(store);
    try {
        store.GetResource(NuString("Eqeqpoint11"));
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Cannot find requested resource (Eqeqpoint11)."));
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    EXPECT_EQ(store.GetResourceCount(), 29);
    EXPECT_THROW(store.GetResource(NuString("nupresets")), NuException);
    // The beginning of an identifier is not a match.
    EXPECT_THROW(store.GetResource(NuString("Eqpea")), NuException);
}

TEST_F(BuiltInPackageTest, LoadingAgainReplacesTheRecords) {
    Load(store);
    Load(store);
    EXPECT_EQ(store.GetResourceCount(), 29);
    ASSERT_TRUE(store.HasSubItem(NuString("resources")));
    // Still one list with 29 entries; a load that added to the old records would leave a second
    // list or 58 entries.
    EXPECT_EQ(store.GetSubItemCount(), 1);
    EXPECT_EQ(store.GetSubItem()->GetSubItemCount(), 29);
}

// The file form (compressed index, owned binary part) gives the same records.
TEST_F(BuiltInPackageTest, SavedAndReloadedFromAStreamGivesTheSameRecords) {
    Load(store);
    NuMemoryStream file;
    store.SaveToStream(file);
    // The 12-byte header and the two-byte start of zlib data are the least there can be, which
    // makes reading byte 12 valid.
    ASSERT_GE(file.GetLength(), 14);
    EXPECT_EQ(file.GetData()[12], 0x78) << "zlib index";

    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "LoadFromStream" : "LoadFromMemory");
        NuResourceContainer copy;
        // Saving, and then the first round's load, leave the position elsewhere, so each round
        // starts from the beginning.
        file.Seek(0, NuStream::kSeekBegin);
        if (form == 0)
            copy.LoadFromStream(file);
        else
            copy.LoadFromMemory(file);
        // Loading from memory borrows the bytes of file, which must therefore outlive the copy;
        // loading from a stream gives the container its own.
        EXPECT_EQ(copy.IsBinaryBorrowed(), form == 1);
        ASSERT_EQ(copy.GetResourceCount(), 29);
        for (int32_t i = 0; i < 29; ++i) {
            NuResourceContainer::Resource* a = store.GetResources()[i];
            NuResourceContainer::Resource* b = copy.GetResources()[i];
            EXPECT_EQ(a->GetId(), b->GetId());
            // Compressed records are compared as stored, without inflating them.
            EXPECT_EQ(a->GetCompressed(), b->GetCompressed());
            ASSERT_EQ(a->GetData().GetLength(), b->GetData().GetLength());
            EXPECT_EQ(std::memcmp(a->GetData().GetData(), b->GetData().GetData(), a->GetData().GetLength()), 0);
        }
    }
}

TEST(ResourcePackageRegistration, TheBuiltInPackageIsRegisteredUntilReplaced) {
    const NuResourcePackage builtIn = NuGetBuiltInResourcePackage();
    NuResourcePackage registered = NuGetRegisteredResourcePackage();
    EXPECT_EQ(registered.data, builtIn.data);
    EXPECT_EQ(registered.size, builtIn.size);

    // Static, because the registration keeps the pointer and does not copy the bytes.
    static const uint8_t kShort[5] = {0, 0, 0, 0, 9};
    // Five bytes cannot even hold the header, yet they are registered as given: the content is not
    // examined at this point.
    NuRegisterResourcePackage(kShort, 5);
    registered = NuGetRegisteredResourcePackage();
    EXPECT_EQ(registered.data, kShort);
    EXPECT_EQ(registered.size, 5);
    // Null data is registered with size 0, whatever size is passed.
    NuRegisterResourcePackage(nullptr, 7);
    EXPECT_EQ(NuGetRegisteredResourcePackage().size, 0);

    // The registration is shared by the whole process, so the built-in package is put back for the
    // tests that run later.
    NuRegisterBuiltInResourcePackage();
    registered = NuGetRegisteredResourcePackage();
    EXPECT_EQ(registered.data, builtIn.data);
    EXPECT_EQ(registered.size, kNuBuiltInResourcePackageSize);
}

}  // namespace
