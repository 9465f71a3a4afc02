/*
 * Checks how NuResourceContainer turns the items of its resources list into records over a binary
 * part. The tests supply the bytes, either borrowed from kBinary or copied into an allocated
 * block, add items through AddResource and then call LoadResources, where attributes and bounds
 * are checked. Contents are read back with ReadAll, from a memory stream for plain records and
 * from an inflater for compressed ones. Bytes and attributes have to be in place before
 * LoadResources runs, and changing the binary part drops the records, so it has to be called
 * again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/zlib_stream.h"
#include "stream_test_util.h"

namespace {

// A null argument leaves its attribute off altogether. Offsets and sizes are passed as text so
// that tests can give values no integer holds, and the returned item lets the caller add or remove
// attributes before loading.
NuXMLItem* AddResource(NuXMLItem* list, const char* element, const char* id, const char* offset, const char* size,
                       const char* compressed = nullptr) {
    NuXMLItem* item = list->AddSubItem(NuString(element));
    if (id)
        item->SetAttribute(NuString("id"), NuString::FromNarrow(id));
    if (offset)
        item->SetAttribute(NuString("offset"), NuString::FromNarrow(offset));
    if (size)
        item->SetAttribute(NuString("size"), NuString::FromNarrow(size));
    if (compressed)
        item->SetAttribute(NuString("compressed"), NuString::FromNarrow(compressed));
    return item;
}

// Reads from the stream's current position until Read gives 0 or a negative number, so it serves
// streams that report their end either way. It does not rewind first.
std::string ReadAll(NuStream& stream) {
    std::string bytes;
    char piece[64];
    int32_t n;
    while ((n = stream.Read(piece, sizeof piece)) > 0)
        bytes.append(piece, static_cast<size_t>(n));
    return bytes;
}

std::string Std(const NuString& text) { return NuToStdString(text); }

// Twenty bytes: the digits lie at offsets 0 to 9 and the letters at 10 to 19, so offset 10 with
// size 5 is "abcde". It has static storage, so it outlives the containers that borrow it.
const std::string kBinary = "0123456789abcdefghij";

}  // namespace

TEST(ResourceContainer, RecordsReadTheBinaryPartInPlace) {
    NuResourceContainer container("solution");
    container.BorrowBinaryData(kBinary.data(), static_cast<int32_t>(kBinary.size()));
    NuXMLItem* list = container.AddSubItem(NuString("resources"));
    // The name contains "resource" but does not begin with it, so the item is passed over. It has
    // no offset or size, so taking it for a record would make LoadResources throw.
    AddResource(list, "xresource", "nustyle", nullptr, nullptr)->SetAttribute(NuString("filename"), NuString("a.nurf"));
    NuXMLItem* logo = AddResource(list, "resource", "logo", "0", "4");
    AddResource(list, "resourceEq", "Eqpeak", "10", "5");
    // Upper case still matches. 257 is 0x101, whose low byte is 1, so the record counts as
    // compressed; its size of 0 is allowed.
    AddResource(list, "RESOURCES", "upper", "4", "0", "257");
    AddResource(list, "res", "short", "0", "1");
    AddResource(list, "image", "other", "0", "1");
    container.LoadResources();

    // Three of the six items are taken: those whose names begin with "resource" in either case.
    // "res" is too short to match.
    ASSERT_EQ(container.GetResourceCount(), 3);
    NuResourceContainer::Resource* first = container.GetResources()[0];
    EXPECT_EQ(Std(first->GetId()), "logo");
    EXPECT_EQ(first->GetElement(), logo);
    EXPECT_FALSE(first->IsCompressed());
    EXPECT_EQ(first->GetData().GetData(), reinterpret_cast<const uint8_t*>(kBinary.data())) << "copied";
    EXPECT_EQ(ReadAll(first->GetMemoryStream()), "0123");
    EXPECT_EQ(ReadAll(first->GetMemoryStream()), "0123") << "not moved back to the start";

    NuResourceContainer::Resource* second = container.GetResources()[1];
    EXPECT_EQ(Std(second->GetId()), "Eqpeak");
    EXPECT_EQ(ReadAll(second->GetMemoryStream()), "abcde");

    NuResourceContainer::Resource* third = container.GetResources()[2];
    EXPECT_EQ(third->GetCompressed(), 1) << "the low byte of 257";
    EXPECT_TRUE(ThrowsNu([&] { third->GetMemoryStream(); },
                         "Attempt to attach compressed resource using memory-stream.", 0));

    // Records are appended, never replaced.
    container.LoadResources();
    EXPECT_EQ(container.GetResourceCount(), 6);
}

TEST(ResourceContainer, CompressedRecordsReadThroughTheirInflater) {
    const std::string content(3000, 'q');
    NuMemoryStream packed;
    NuZLibStream deflater;
    deflater.Open(&packed, true, 100);
    deflater.Write(content.data(), static_cast<int32_t>(content.size()));
    // Deflate may hold back output until it is finished, so this has to come before the length and
    // bytes of packed are used.
    deflater.Finish();
    deflater.Close();

    NuResourceContainer container("solution");
    // The two extra bytes in front put the record at offset 2. An inflater that ignored the offset
    // would meet "xy" instead of the start of the packed data.
    uint8_t* bytes = container.AllocateBinaryData(packed.GetLength() + 2);
    bytes[0] = 'x';
    bytes[1] = 'y';
    std::copy(packed.GetData(), packed.GetData() + packed.GetLength(), bytes + 2);
    NuXMLItem* list = container.GetChild(NuString("resources"));
    // The temporary string lives until the end of this statement, which keeps the c_str pointer
    // valid throughout the call.
    AddResource(list, "resource", "packed", "2", std::to_string(packed.GetLength()).c_str(), "1");
    container.LoadResources();
    ASSERT_EQ(container.GetResourceCount(), 1);
    NuResourceContainer::Resource* record = container.GetResources()[0];
    ASSERT_TRUE(record->IsCompressed());
    // The record hands out its inflater unopened; the caller opens it over the record's own data
    // and closes it after reading.
    record->GetInflater().Open(&record->GetData(), false, 100);
    EXPECT_EQ(ReadAll(record->GetInflater()), content);
    record->GetInflater().Close();
}

TEST(ResourceContainer, RecordsOutsideTheBinaryPartAreRefused) {
    // A record fits when offset and size are not negative and their sum is at most 20, so an empty
    // record may sit at 20 but not at 21. Twice 2147483647 would wrap to -2 in 32 bits, and 1 +
    // 18446744073709551615 to 0 in 64 bits; both must still be refused.
    const struct {
        const char* offset;
        const char* size;
        bool accepted;
    } cases[] = {
        {"0", "20", true},
        {"20", "0", true},
        {"19", "1", true},
        {"19", "2", false},
        {"21", "0", false},
        {"-1", "1", false},
        {"0", "-1", false},
        {"2147483647", "2147483647", false},
        {"4294967296", "1", false},            // must not wrap to 0 in 32 bits
        {"18446744073709551616", "1", false},  // nor in 64 bits
        {"1", "18446744073709551615", false},
        {"abc", "1", true},                    // no digits: 0
        {"5x", "3 ", true},                    // digits up to the first other character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offset) + " + " + c.size);
        NuResourceContainer container("solution");
        container.BorrowBinaryData(kBinary.data(), static_cast<int32_t>(kBinary.size()));
        NuXMLItem* list = container.GetChild(NuString("resources"));
        // This valid record comes first, so the count tells the outcomes apart: 2 when the probe
        // is accepted, 1 when loading stops at it with the earlier record kept.
        AddResource(list, "resource", "before", "0", "1");
        AddResource(list, "resource", "probe", c.offset, c.size);
        if (c.accepted) {
            container.LoadResources();
            EXPECT_EQ(container.GetResourceCount(), 2);
        } else {
            EXPECT_TRUE(ThrowsNu([&] { container.LoadResources(); },
                                 "Resource (probe) lies outside the resource data.", 256));
            EXPECT_EQ(container.GetResourceCount(), 1);
        }
    }

    // No binary part at all: only empty records at 0 fit.
    NuResourceContainer empty("solution");
    // With no bytes, 0 + 1 already reaches past the end.
    AddResource(empty.GetChild(NuString("resources")), "resource", "probe", "0", "1");
    EXPECT_THROW(empty.LoadResources(), NuException);
}

TEST(ResourceContainer, RequiredAttributes) {
    const char* const names[] = {"id", "size", "offset"};
    for (const char* missing : names) {
        SCOPED_TRACE(missing);
        NuResourceContainer container("solution");
        container.BorrowBinaryData(kBinary.data(), static_cast<int32_t>(kBinary.size()));
        NuXMLItem* list = container.GetChild(NuString("resources"));
        AddResource(list, "resource", "first", "0", "1");
        NuXMLItem* item = AddResource(list, "resource", "second", "1", "1");
        // The item is built complete and then loses one attribute, so the error can only come from
        // that one. "compressed" is not among the names because records load without it.
        item->RemoveAttribute(NuString(missing));
        EXPECT_TRUE(ThrowsNu([&] { container.LoadResources(); },
                             "Could not find required attribute (" + std::string(missing) + ").", 0));
        EXPECT_EQ(container.GetResourceCount(), 1);
    }
}

TEST(ResourceContainer, ClearAndMissingList) {
    NuResourceContainer container("solution");
    container.LoadResources();
    EXPECT_EQ(container.GetResourceCount(), 0);
    EXPECT_NE(container.FindSubItem(NuString("resources")), nullptr) << "the list is created when missing";

    uint8_t* bytes = container.AllocateBinaryData(4);
    std::copy(kBinary.begin(), kBinary.begin() + 4, bytes);
    EXPECT_FALSE(container.IsBinaryBorrowed());
    AddResource(container.GetChild(NuString("resources")), "resource", "a", "0", "4");
    // The attribute and the text are set just so that Clear has something to remove below.
    container.SetAttribute(NuString("version"), NuString("1"));
    container.SetText(NuString("text"));
    container.LoadResources();
    ASSERT_EQ(container.GetResourceCount(), 1);

    // Replacing the binary part drops the records that read the old bytes.
    container.BorrowBinaryData(kBinary.data(), 20);
    EXPECT_EQ(container.GetResourceCount(), 0);
    EXPECT_TRUE(container.IsBinaryBorrowed());
    // Borrowing dropped the records but not the list items, so loading again rebuilds the record,
    // now over the new bytes: 0 + 4 fits in 20.
    container.LoadResources();
    EXPECT_EQ(container.GetResourceCount(), 1);

    container.Clear();
    EXPECT_EQ(container.GetResourceCount(), 0);
    EXPECT_EQ(container.GetBinarySize(), 0);
    EXPECT_EQ(container.GetBinaryData(), nullptr);
    EXPECT_FALSE(container.IsBinaryBorrowed());
    EXPECT_EQ(container.GetSubItemCount(), 0);
    EXPECT_EQ(container.GetAttributeCount(), 0);
    EXPECT_TRUE(container.GetTextRef().IsEmpty());
    // The name given to the constructor survives Clear.
    EXPECT_EQ(Std(container.GetNameRef()), "solution");

    EXPECT_THROW(container.BorrowBinaryData(nullptr, 3), NuException);
    EXPECT_THROW(container.AllocateBinaryData(-1), NuException);
}
