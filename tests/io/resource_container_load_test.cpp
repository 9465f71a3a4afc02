/*
 * Feeds whole, cut and altered resource packages to the container's loaders and checks the records
 * or the error that follows. Package builds the bytes as three header words, the index and the
 * binary part, and can make the header sizes disagree with the data. LoaderTest runs its cases
 * through both the memory and the stream loader, SizelessSource covers a stream of unknown size,
 * and the last test goes through a file. A refused load must leave no records, even if the store
 * held some before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/resource_package.h"
#include "core/resource_package_layout.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "stream_test_util.h"
#include "tests/core/scratch_folder.h"
#include "tests/core/test_environment.h"

namespace {

const char kReadError[] = "Could not read required data from stream.";
const char kDamaged[] = "The resource package is damaged.";

// The two records cover the ten bytes of kBinary: a takes 0 to 3 and b takes 4 to 9. The xresource
// entry is not counted, so the tests expect 2.
const std::string kIndex =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><solution><resources>"
    "<xresource filename=\"x.nurf\" id=\"x\"/>"
    "<resource id=\"a\" offset=\"0\" size=\"4\"/>"
    "<resourceEq id=\"b\" offset=\"4\" size=\"6\"/>"
    "</resources></solution>";
const std::string kBinary = "AAAAbbbbbb";

// Lowest byte first: 0x12345678 is stored as 78 56 34 12. The header edits in the file test rely
// on this order.
void PutWord(std::string& bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
}

// A negative size stands for the real length. The parameters are 64-bit so that 0xFFFFFFFF stays
// distinct from the default -1 and reaches the header unchanged.
std::string Package(const std::string& index, const std::string& binary, int64_t indexSize = -1,
                    int64_t binarySize = -1) {
    std::string bytes;
    PutWord(bytes, 0);
    PutWord(bytes, static_cast<uint32_t>(indexSize < 0 ? int64_t(index.size()) : indexSize));
    PutWord(bytes, static_cast<uint32_t>(binarySize < 0 ? int64_t(binary.size()) : binarySize));
    return bytes + index + binary;
}

// The two loaders over the same bytes. The memory form reads a private copy
// sized exactly, so any read past it shows under AddressSanitizer.
enum class Loader { kMemory, kStream };

class LoaderTest : public ::testing::TestWithParam<Loader> {
protected:
    void Load(const std::string& bytes) {
        exact_.assign(bytes.begin(), bytes.end());
        if (GetParam() == Loader::kMemory) {
            // AttachData only borrows the bytes, so exact_ has to keep them alive while memory_ is
            // in use.
            memory_.AttachData(exact_.empty() ? nullptr : exact_.data(), static_cast<int32_t>(exact_.size()));
            store.LoadFromMemory(memory_);
        } else {
            ByteSource source(bytes);
            store.LoadFromStream(source);
        }
    }

    NuResourceContainer store;

private:
    std::vector<char> exact_;
    NuMemoryStream memory_;
};

std::string Contents(NuResourceContainer::Resource& record) {
    NuMemoryStream& data = record.GetMemoryStream();
    return std::string(reinterpret_cast<const char*>(data.GetData()), static_cast<size_t>(data.GetLength()));
}

TEST_P(LoaderTest, PlainAndCompressedIndexesGiveTheSameRecords) {
    Load(Package(kIndex, kBinary));
    ASSERT_EQ(store.GetResourceCount(), 2);
    // Ids are found without regard to case: A finds a here, and B finds b after the reload.
    EXPECT_EQ(Contents(store.GetResource(NuString("A"))), "AAAA");
    EXPECT_EQ(Contents(store.GetResource(NuString("b"))), "bbbbbb");

    NuMemoryStream saved;
    store.SaveToStream(saved);
    const std::string compressed(reinterpret_cast<const char*>(saved.GetData()),
                                 static_cast<size_t>(saved.GetLength()));
    // Byte 12 is the first index byte, after the header. A plain index has an opening angle
    // bracket there, so 0x78 shows that the reload takes the compressed form.
    ASSERT_EQ(static_cast<uint8_t>(compressed[12]), 0x78);
    Load(compressed);
    ASSERT_EQ(store.GetResourceCount(), 2);
    EXPECT_EQ(Contents(store.GetResource(NuString("a"))), "AAAA");
    EXPECT_EQ(Contents(store.GetResource(NuString("B"))), "bbbbbb");
}

TEST_P(LoaderTest, BytesAfterTheBinaryPartAreIgnored) {
    Load(Package(kIndex, kBinary) + "trailing");
    // The binary size comes from the header, so the 8 added bytes do not count.
    EXPECT_EQ(store.GetBinarySize(), 10);
    EXPECT_EQ(store.GetResourceCount(), 2);
}

TEST_P(LoaderTest, ShortHeaderIsRefusedAndLeavesTheStoreEmpty) {
    const std::string whole = Package(kIndex, kBinary);
    for (size_t cut = 0; cut < 12; ++cut) {
        SCOPED_TRACE(cut);
        // A good load comes first, so the zeros below show that the failed load cleared the
        // earlier records.
        Load(Package(kIndex, kBinary));
        EXPECT_TRUE(ThrowsNu([&] { Load(whole.substr(0, cut)); }, kReadError, 256));
        EXPECT_EQ(store.GetResourceCount(), 0);
        EXPECT_EQ(store.GetSubItemCount(), 0);
        EXPECT_EQ(store.GetAttributeCount(), 0);
        EXPECT_EQ(store.GetBinarySize(), 0);
    }
}

TEST_P(LoaderTest, DamagedHeadersAreRefusedBeforeAnythingIsRead) {
    struct Case {
        const char* what;
        int64_t indexSize;
        int64_t binarySize;
        const char* message;
    };
    const int64_t x = static_cast<int64_t>(kIndex.size());
    const int64_t b = static_cast<int64_t>(kBinary.size());
    // As signed 32-bit words, 0xFFFFFFFF is -1 and 0x80000000 is the lowest value. Two sizes of
    // 0x7FFFFFFF would add up to -2 in 32 bits, so the sum has to be wider. With x + 1 and b, each
    // part fits alone but together they need one byte too many. Negative or over-the-cap sizes are
    // reported as damage, sizes past the data as a read error.
    const Case cases[] = {
        {"negative index", 0xFFFFFFFF, b, kDamaged},
        {"negative binary part", x, 0x80000000, kDamaged},
        {"both at the largest positive size", 0x7FFFFFFF, 0x7FFFFFFF, kDamaged},
        {"binary part past the cap", x, NuResourceContainer::kMaxPackageSize, kDamaged},
        {"index past the end", x + b + 1, 0, kReadError},
        {"binary part past the end", x, b + 1, kReadError},
        {"sum past the end", x + 1, b, kReadError},
        {"binary part far past the end", x, 100000000, kReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ThrowsNu([&] { Load(Package(kIndex, kBinary, c.indexSize, c.binarySize)); }, c.message, 256));
        EXPECT_EQ(store.GetResourceCount(), 0);
        EXPECT_EQ(store.GetBinarySize(), 0);
    }
}

TEST_P(LoaderTest, RecordsOutsideTheBinaryPartAreRefused) {
    // Offset 8 plus size 4 ends at 12, past the 10 bytes of kBinary, though the offset alone lies
    // inside.
    const std::string index =
        "<solution><resources><resource id=\"a\" offset=\"8\" size=\"4\"/></resources></solution>";
    EXPECT_TRUE(ThrowsNu([&] { Load(Package(index, kBinary)); }, "Resource (a) lies outside the resource data.", 256));
    EXPECT_EQ(store.GetResourceCount(), 0);
}

TEST_P(LoaderTest, MalformedIndexGivesNoRecords) {
    const std::string damaged[] = {"", "not xml at all", "<solution><resources>", "<solution><resources><resource",
                                   "\x78\xDA\x01\x02\x03", "<solution><resources><resource id=\"a\"/>"};
    for (const std::string& index : damaged) {
        SCOPED_TRACE(index);
        // A loader may throw or return here; only the absence of records is checked.
        try {
            Load(Package(index, kBinary));
        } catch (const NuException&) {
        }
        EXPECT_EQ(store.GetResourceCount(), 0);
    }
}

// Runs each TEST_P above once per loader; the lambda names the runs Memory and Stream instead of
// numbering them.
INSTANTIATE_TEST_SUITE_P(BothLoaders, LoaderTest, ::testing::Values(Loader::kMemory, Loader::kStream),
                         [](const ::testing::TestParamInfo<Loader>& info) {
                             return info.param == Loader::kMemory ? "Memory" : "Stream";
                         });

// A stream that cannot tell its size: the cap and the short reads still
// keep a damaged header from asking for more than the data.
class SizelessSource : public NuStream {
public:
    explicit SizelessSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t count) override {
        // position_ never passes the size, so the subtraction cannot wrap, and at the end n is 0.
        // The short count is how the loader learns that the data ran out.
        const size_t n = std::min(static_cast<size_t>(count), bytes_.size() - position_);
        bytes_.copy(static_cast<char*>(buffer), n, position_);
        position_ += n;
        return static_cast<int32_t>(n);
    }

private:
    std::string bytes_;
    size_t position_ = 0;
};

TEST(ResourceStreamLoader, StreamWithoutSizeIsBoundByItsData) {
    NuResourceContainer store;
    SizelessSource good(Package(kIndex, kBinary));
    store.LoadFromStream(good);
    EXPECT_EQ(store.GetResourceCount(), 2);

    // The header claims 1000 binary bytes where 10 exist, then a 5000-byte index; both end in a
    // short read. The third size is over the cap and counts as damage. They reuse the store that
    // good filled, so the final 0 shows it was cleared.
    SizelessSource shortBinary(Package(kIndex, kBinary, -1, 1000));
    EXPECT_TRUE(ThrowsNu([&] { store.LoadFromStream(shortBinary); }, kReadError, 256));
    SizelessSource shortIndex(Package(kIndex, kBinary, 5000, 0));
    EXPECT_TRUE(ThrowsNu([&] { store.LoadFromStream(shortIndex); }, kReadError, 256));
    SizelessSource huge(Package(kIndex, kBinary, 0x7FFFFFFF, 0));
    EXPECT_TRUE(ThrowsNu([&] { store.LoadFromStream(huge); }, kDamaged, 256));
    EXPECT_EQ(store.GetResourceCount(), 0);
}

// The resource file beside the library, read through a file stream: every
// cut of the built-in package and a few damaged headers are refused.
TEST(ResourceFileLoader, DamagedFilesAreRefused) {
    NuScratchFolder scratch;
    const NuResourcePackage package = NuGetBuiltInResourcePackage();
    const std::string whole(reinterpret_cast<const char*>(package.data), static_cast<size_t>(package.size));
    const NuString path = scratch / "Tonalign.nurf";

    auto load = [&](const std::string& bytes) {
        {
            // The inner block ends the writer before the same path is opened for reading.
            NuStdFileStream out;
            out.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
            out.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
            out.Close();
        }
        NuResourceContainer store;
        NuStdFileStream in;
        in.Open(path, NuStdFileStream::kRead);
        store.LoadFromStream(in);
        return store.GetResourceCount();
    };

    EXPECT_EQ(load(whole), kNuBuiltInResourceCount);
    // Cuts in the header, the index, at its end and in the binary part.
    const size_t indexEnd = 12 + size_t(kNuBuiltInResourcePackageIndexSize);
    // The cuts sit at the borders: 11 is one byte short of a header, 12 leaves no index, indexEnd
    // leaves the index without a binary part, and the last drops a single byte.
    const size_t cuts[] = {0, 4, 11, 12, 100, indexEnd - 1, indexEnd, indexEnd + 1, indexEnd + 20000, whole.size() - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(load(whole.substr(0, cut)), NuException);
    }
    std::string negative = whole;
    // Byte 11 is the top byte of the binary size, so 0x80 sets its sign bit.
    negative[11] = static_cast<char>(0x80);
    EXPECT_TRUE(ThrowsNu([&] { load(negative); }, kDamaged, 256));
    std::string huge = whole;
    // Byte 7 is the top byte of the index size, which becomes at least 0x70000000 and passes the
    // cap. The next case raises byte 6 instead, which stays under the cap but runs past the end of
    // the file.
    huge[7] = 0x70;
    EXPECT_TRUE(ThrowsNu([&] { load(huge); }, kDamaged, 256));
    std::string pastEnd = whole;
    pastEnd[6] = static_cast<char>(pastEnd[6] + 0x10);  // an index 0x100000 bytes longer
    EXPECT_TRUE(ThrowsNu([&] { load(pastEnd); }, kReadError, 256));
}

}  // namespace
