#include "ui/controls/item_records.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/handler_slot.h"
#include "core/slot_table.h"

namespace {

// Counts its destructions.
class Tracked : public NuObject {
public:
    explicit Tracked(int32_t& deaths) : deaths_(deaths) {}
    ~Tracked() override { ++deaths_; }

private:
    int32_t& deaths_;
};

TEST(ItemRecords, OnlyKindTwoOwnsTheObject) {
    for (int32_t kind : {0, 1, 2, 3}) {
        int32_t deaths = 0;
        Tracked object(deaths);
        auto* owned = new Tracked(deaths);
        {
            NuTextWithObject record(NuString("a"), kind, kind == 2 ? owned : &object);
            NuObjectRecord named(NuString("n"), kind, kind == 2 ? nullptr : &object);
            named.Destroy();
            EXPECT_EQ(named.kind, 0);
            EXPECT_EQ(named.object, nullptr);
        }
        EXPECT_EQ(deaths, kind == 2 ? 1 : 0) << "kind " << kind;
        if (kind != 2)
            delete owned;
    }
}

TEST(ItemRecords, ArraysClearRemoveAndInsert) {
    int32_t deaths = 0;
    NuArray<Tracked*> items;
    for (int32_t i = 0; i < 5; ++i)
        items.Append(new Tracked(deaths));
    Tracked* kept = items[1];
    NuRemoveItemAt(items, 1, true);
    EXPECT_EQ(deaths, 0);
    NuRemoveItemAt(items, 0, false);
    EXPECT_EQ(deaths, 1);
    EXPECT_THROW(NuRemoveItemAt(items, 3, false), NuException);
    EXPECT_THROW(NuRemoveItemAt(items, -1, false), NuException);
    EXPECT_EQ(items.GetCount(), 3);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(items.GetCapacity(), 4) << "shrinks to the count's power of two";

    NuArray<Tracked*> copy(items);
    NuClearItems(copy, true);
    EXPECT_EQ(deaths, 1) << "keep frees only the array";
    NuClearItems(items, false);
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(items.GetCount(), 0);
    delete kept;

    NuArray<NuTextNumber> pairs;
    EXPECT_EQ(NuInsertTextNumber(pairs, 0, NuString("b"), 2), 0);
    EXPECT_EQ(NuInsertTextNumber(pairs, 9, NuString("c"), 3), 1) << "beyond the count appends";
    EXPECT_EQ(NuInsertTextNumber(pairs, -4, NuString("a"), 1), 0) << "negative inserts first";
    EXPECT_EQ(pairs[0].text, NuString("a"));
    EXPECT_EQ(pairs[2].number, 3);

    NuItemList<Tracked> list;
    list.items.Append(new Tracked(deaths));
    list.Destroy();
    EXPECT_EQ(deaths, 6);
    EXPECT_EQ(list.items.GetCount(), 0);
}

TEST(ItemRecords, ClearingASlotTableFreesEachBufferOnce) {
    int32_t deaths = 0;
    {
        NuSlotTable<8> table;
        const char data[] = "EdPt";
        EXPECT_TRUE(table.SetEntry(0, 1, data, 4));
        EXPECT_TRUE(table.SetEntry(7, 2, data, 2));
        EXPECT_FALSE(table.SetEntry(8, 3, data, 2));
        EXPECT_EQ(table.entries[0].buffer[3], 't');
        table.count = 2;
        table.kind = 2;
        table.object = new Tracked(deaths);
        table.Clear();
        EXPECT_EQ(deaths, 1);
        for (const auto& entry : table.entries) {
            EXPECT_EQ(entry.buffer, nullptr);
            EXPECT_EQ(entry.tag, 0);
            EXPECT_EQ(entry.size, 0);
        }
        EXPECT_EQ(table.count, 0);
        EXPECT_EQ(table.kind, 0);
        // A second clear (and the destructor) finds nothing left to free.
        table.Clear();
        NuSlotTable<32> referring;
        Tracked object(deaths);
        referring.kind = 1;
        referring.object = &object;
        referring.Clear();
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2) << "the stack object itself";
}

struct HandlerLog {
    int32_t calls = 0;
    int32_t operation = 0;
    NuObject* seen[4] = {};
    bool takeOver = false;
    int32_t deaths = 0;
};

void Handler(void* context, int32_t operation, NuObjectReference* arguments) {
    auto* log = static_cast<HandlerLog*>(context);
    ++log->calls;
    log->operation = operation;
    for (int32_t i = 0; i < 4; ++i) {
        log->seen[i] = arguments[i].object;
        EXPECT_EQ(arguments[i].kind, NuObjectReference::kReferred);
    }
    if (log->takeOver) {
        arguments[0].object = new Tracked(log->deaths);
        arguments[0].kind = NuObjectReference::kOwned;
        arguments[2] = arguments[0];
    }
}

TEST(ItemRecords, HandlerSlotInvokesWithOperationFiveAndFourReferences) {
    int32_t deaths = 0;
    Tracked object(deaths);
    NuHandlerSlot empty;
    empty.Invoke(&object);
    EXPECT_TRUE(empty.IsUsed());

    HandlerLog log;
    NuHandlerSlot slot(&Handler, &log);
    EXPECT_FALSE(slot.IsUsed());
    slot.Invoke(&object);
    EXPECT_TRUE(slot.IsUsed());
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.operation, 5);
    for (NuObject* seen : log.seen)
        EXPECT_EQ(seen, &object);
    EXPECT_EQ(deaths, 0) << "the given object is only referred to";

    log.takeOver = true;
    slot.Invoke(&object);
    EXPECT_EQ(log.deaths, 1) << "an object the handler took over is deleted once";
}

}  // namespace
