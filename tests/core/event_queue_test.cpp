/*
 * Checks how events are queued on a NuEventProcessor, delivered by ExecuteEvents and dropped when
 * an event, a handler or a target goes away. Small target classes record what they are handed, and
 * the tests compare these logs with the order of queueing. Queueing only stores an entry; handlers
 * run later, on the thread that calls ExecuteEvents, with the global lock free. In each test with
 * a processor, it is declared before the events and so destroyed after them.
 */
#include "core/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/event_processor.h"
#include "core/exception.h"
#include "core/lock.h"

namespace {

using ItemEvent = NuEvent<NuOnItemParams<int>>;

// Records every item it is handed, with the event's name.
class ItemLog : public NuEventTarget {
public:
    // Copies what the test needs out of the record and keeps no pointer to it. The processor is
    // logged because it is null for a direct call and set for a queued delivery.
    void OnItem(NuOnItemParams<int>* params) {
        entries.push_back(params->item);
        processors.push_back(params->processor);
    }
    std::vector<int> entries;
    std::vector<NuEventProcessor*> processors;
};

NuOnItemParams<int> Item(int value) {
    NuOnItemParams<int> record;
    record.item = value;
    return record;
}

// Queue writes the processor into the record it is given, so it needs a named record and not a
// temporary. The result is false when the event has no handler.
bool QueueItem(ItemEvent& event, NuEventProcessor& processor, int value) {
    NuOnItemParams<int> record = Item(value);
    return event.Queue(processor, record);
}

}  // namespace

TEST(NuEventQueue, DeliveriesFollowTheOrderOfQueueingAcrossEvents) {
    NuEventProcessor processor;
    ItemLog log;
    ItemEvent a;
    ItemEvent b;
    a.AddMethodHandler(&log, &ItemLog::OnItem);
    b.AddMethodHandler(&log, &ItemLog::OnItem);
    EXPECT_TRUE(QueueItem(a, processor, 1));
    EXPECT_TRUE(QueueItem(b, processor, 2));
    EXPECT_TRUE(QueueItem(a, processor, 3));
    EXPECT_TRUE(QueueItem(a, processor, 3));  // not coalesced
    // The processor counts the entries of all its events, here 4, while the event's own count
    // below covers just its three.
    EXPECT_EQ(processor.GetCount(), 4);
    EXPECT_EQ(a.GetQueueCount(), 3);
    EXPECT_EQ(a.GetProcessor(), &processor);
    EXPECT_TRUE(log.entries.empty());  // queueing alone runs nothing

    processor.ExecuteEvents();
    EXPECT_EQ(log.entries, (std::vector<int>{1, 2, 3, 3}));
    // Each delivered record names the processor it was queued on.
    EXPECT_EQ(log.processors, std::vector<NuEventProcessor*>(4, &processor));
    EXPECT_EQ(processor.GetCount(), 0);
    EXPECT_EQ(a.GetQueueCount(), 0);
    processor.ExecuteEvents();  // an empty list returns at once
}

TEST(NuEventQueue, QueueingWithoutHandlerRecordsNothing) {
    NuEventProcessor processor;
    ItemEvent event;
    NuOnItemParams<int> record = Item(5);
    EXPECT_FALSE(event.Queue(processor, record));
    // A refused record is left as it was, and the event does not remember the processor either.
    EXPECT_EQ(record.processor, nullptr);
    EXPECT_EQ(processor.GetCount(), 0);
    EXPECT_EQ(event.GetProcessor(), nullptr);

    ItemLog log;
    event.AddMethodHandler(&log, &ItemLog::OnItem);
    EXPECT_TRUE(event.Queue(processor, record));
    EXPECT_EQ(record.processor, &processor);  // the caller's record changes too
    processor.ExecuteEvents();
    EXPECT_EQ(log.entries, (std::vector<int>{5}));
}

TEST(NuEventQueue, EventsQueuedFromSeveralThreadsArriveOnOneThreadInQueueingOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    NuEventProcessor processor;
    ItemEvent events[3];
    ItemLog log;
    for (ItemEvent& event : events)
        event.AddMethodHandler(&log, &ItemLog::OnItem);

    // The sequence number is drawn under the same hold of the global lock as
    // the queueing, so it is the order in which the entries were queued.
    int next = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Held until the end of the loop body, so drawing the number and queueing the
                // entry cannot be split by another thread.
                NuGlobalLocker lock;
                // Spreads each thread's entries over the three events, so the order must hold for
                // the processor as a whole and not just within one event.
                QueueItem(events[(t + i) % 3], processor, next++);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    processor.ExecuteEvents();
    // Checked first, because the loop below indexes up to the 800 expected entries.
    ASSERT_EQ(static_cast<int>(log.entries.size()), kThreads * kPerThread);
    for (int i = 0; i < kThreads * kPerThread; ++i)
        ASSERT_EQ(log.entries[static_cast<size_t>(i)], i);
}

TEST(NuEventQueue, EntriesQueuedWhileExecutingAreDeliveredByTheSameRun) {
    // The handler queues its own event again and reads the global lock from
    // another thread: it is free while handlers run.
    struct Requeuer : public NuEventTarget {
        ItemEvent* event = nullptr;
        NuEventProcessor* processor = nullptr;
        std::vector<int> seen;
        std::vector<bool> lockFree;
        void OnItem(NuOnItemParams<int>* params) {
            seen.push_back(params->item);
            bool free = false;
            // The probe runs on another thread, where a lock held by the delivering thread would
            // be refused. Lock(0) does not wait, and a result of 0 means that it was obtained and
            // must be unlocked again.
            std::thread probe([&] {
                NuSynchronizer* lock = NuGetGlobalLock();
                if (lock->Lock(0) == 0) {
                    free = true;
                    lock->Unlock();
                }
            });
            // Joined before the flag is read, since the probe writes to a local variable of this
            // handler.
            probe.join();
            lockFree.push_back(free);
            // Only item 1 queues another entry. Doing so for every item would keep ExecuteEvents
            // busy without end.
            if (params->item == 1)
                QueueItem(*event, *processor, 10);
        }
    };
    NuEventProcessor processor;
    ItemEvent self;
    ItemEvent other;
    Requeuer requeuer;
    requeuer.event = &self;
    requeuer.processor = &processor;
    self.AddMethodHandler(&requeuer, &Requeuer::OnItem);
    other.AddMethodHandler(&requeuer, &Requeuer::OnItem);
    QueueItem(self, processor, 1);
    QueueItem(other, processor, 2);
    processor.ExecuteEvents();
    // The new entry goes to the end of the list, so 10 arrives after 2, which was already waiting.
    EXPECT_EQ(requeuer.seen, (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(requeuer.lockFree, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(processor.GetCount(), 0);
}

TEST(NuEventQueue, ClearQueueDropsOnlyThatEventsEntries) {
    NuEventProcessor processor;
    ItemLog log;
    ItemEvent cleared;
    ItemEvent kept;
    cleared.AddMethodHandler(&log, &ItemLog::OnItem);
    kept.AddMethodHandler(&log, &ItemLog::OnItem);
    QueueItem(kept, processor, 1);
    QueueItem(cleared, processor, 2);
    QueueItem(kept, processor, 3);
    QueueItem(cleared, processor, 4);
    // Drops 2 and 4. Entries 1 and 3 keep their order, and the event keeps its handler.
    cleared.ClearQueue();
    EXPECT_EQ(processor.CountEvent(&cleared), 0);
    EXPECT_EQ(processor.GetCount(), 2);
    EXPECT_EQ(cleared.GetQueueCount(), 0);
    EXPECT_EQ(cleared.GetProcessor(), &processor);  // stays set
    EXPECT_EQ(cleared.GetHandlerCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(log.entries, (std::vector<int>{1, 3}));
}

TEST(NuEventQueue, DestroyingAnEventWithPendingEntriesDeliversNothingForIt) {
    NuEventProcessor processor;
    ItemLog log;
    ItemEvent before;
    ItemEvent after;
    before.AddMethodHandler(&log, &ItemLog::OnItem);
    after.AddMethodHandler(&log, &ItemLog::OnItem);
    // Held by pointer so that the event can be destroyed in the middle of the test, with entries
    // still waiting.
    auto doomed = std::make_unique<ItemEvent>();
    doomed->AddMethodHandler(&log, &ItemLog::OnItem);
    QueueItem(before, processor, 1);
    QueueItem(*doomed, processor, 99);
    QueueItem(after, processor, 2);
    QueueItem(*doomed, processor, 98);
    QueueItem(before, processor, 3);
    doomed.reset();
    // Five entries were queued and two belonged to the destroyed event. They must go with it, as
    // the processor would otherwise be left with entries for an event that no longer exists.
    EXPECT_EQ(processor.GetCount(), 3);
    // The target is told as well and now counts only the two events that remain.
    EXPECT_EQ(log.GetEventCount(), 2);
    processor.ExecuteEvents();
    EXPECT_EQ(log.entries, (std::vector<int>{1, 2, 3}));
}

TEST(NuEventQueue, DestroyingATargetWithPendingEntriesDeliversNothingToIt) {
    NuEventProcessor processor;
    ItemLog stays;
    auto goes = std::make_unique<ItemLog>();
    ItemEvent shared;
    ItemEvent onlyGoing;
    ItemEvent onlyStaying;
    // The leaving target is registered first on the shared event, so entries 1 and 4 must skip it
    // and still reach the one that stays.
    shared.AddMethodHandler(goes.get(), &ItemLog::OnItem);
    shared.AddMethodHandler(&stays, &ItemLog::OnItem);
    onlyGoing.AddMethodHandler(goes.get(), &ItemLog::OnItem);
    onlyStaying.AddMethodHandler(&stays, &ItemLog::OnItem);
    QueueItem(shared, processor, 1);
    QueueItem(onlyGoing, processor, 2);
    QueueItem(onlyStaying, processor, 3);
    QueueItem(shared, processor, 4);
    // Takes the target's handlers out of both events but leaves the queued entries in place.
    goes.reset();
    // The entry of the event left without handlers is still run, to no one.
    processor.ExecuteEvents();
    EXPECT_EQ(stays.entries, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(processor.GetCount(), 0);
}

namespace {
// Changes the handler list of the event it is delivered from.
class ListChanger : public NuEventTarget {
public:
    ItemEvent* event = nullptr;
    NuEventTarget* victim = nullptr;
    ItemLog* added = nullptr;
    int calls = 0;
    void RemoveVictim(NuOnItemParams<int>*) {
        ++calls;
        // Runs in the middle of a delivery, while the event is going through its handlers.
        event->DisconnectTarget(victim);
    }
    void AddLog(NuOnItemParams<int>*) {
        ++calls;
        // Adds the log at the first call only, so later deliveries do not register it again.
        if (calls == 1)
            event->AddMethodHandler(added, &ItemLog::OnItem);
    }
};
}  // namespace

TEST(NuEventQueue, HandlerRemovedDuringDeliveryIsNotCalled) {
    NuEventProcessor processor;
    ItemEvent event;
    ListChanger changer;
    ItemLog victim;
    changer.event = &event;
    changer.victim = &victim;
    // The order of registration matters: the changer runs first, so the victim is still due in the
    // same delivery when it is removed.
    event.AddMethodHandler(&changer, &ListChanger::RemoveVictim);
    event.AddMethodHandler(&victim, &ItemLog::OnItem);
    QueueItem(event, processor, 1);
    processor.ExecuteEvents();
    EXPECT_EQ(changer.calls, 1);
    EXPECT_TRUE(victim.entries.empty());
}

TEST(NuEventQueue, HandlerAddedDuringDeliveryWaitsForTheNextEntry) {
    NuEventProcessor processor;
    ItemEvent event;
    ListChanger changer;
    ItemLog added;
    changer.event = &event;
    changer.added = &added;
    event.AddMethodHandler(&changer, &ListChanger::AddLog);
    // The log joins while entry 1 is being delivered and must not receive it. Entry 2 was queued
    // before the log joined and still reaches it, because the handlers are determined at delivery
    // and not at queueing.
    QueueItem(event, processor, 1);
    QueueItem(event, processor, 2);
    processor.ExecuteEvents();
    EXPECT_EQ(added.entries, (std::vector<int>{2}));
}

TEST(NuEventQueue, CallDeliversAtOnceAndLeavesWaitingEntries) {
    NuEventProcessor processor;
    ItemLog log;
    ItemEvent event;
    event.AddMethodHandler(&log, &ItemLog::OnItem);
    QueueItem(event, processor, 7);
    // With null the handlers get a default record: item 0 and no processor. The waiting entry 7 is
    // neither used up nor overtaken for good; it follows in the next run.
    event.Call(nullptr);
    EXPECT_EQ(log.entries, (std::vector<int>{0}));
    EXPECT_EQ(log.processors, (std::vector<NuEventProcessor*>{nullptr}));
    EXPECT_EQ(event.GetQueueCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(log.entries, (std::vector<int>{0, 7}));
}

TEST(NuEventQueue, ExecuteQueuedOnAnEmptyQueueIsOutOfRange) {
    ItemEvent event;
    try {
        // With nothing queued the call must end in an exception and not in a silent return.
        event.ExecuteQueued();
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Index out of range."));
        EXPECT_EQ(e.GetCode(), 0);
    }
    // The lock left with the exception.
    bool free = false;
    std::thread probe([&] {
        // Asked from another thread and without waiting, so a lock still held by the test's thread
        // would show as a refusal.
        if (NuGetGlobalLock()->Lock(0) == 0) {
            free = true;
            NuGetGlobalLock()->Unlock();
        }
    });
    probe.join();
    EXPECT_TRUE(free);
}

TEST(NuEventQueue, HandlerExceptionLeavesTheRestOfTheQueue) {
    struct Thrower : public NuEventTarget {
        std::vector<int> seen;
        void OnItem(NuOnItemParams<int>* params) {
            seen.push_back(params->item);
            // Throws after logging the item, so the log shows that the entry had been delivered.
            if (params->item == 2)
                throw std::runtime_error("handler failed");
        }
    };
    NuEventProcessor processor;
    ItemEvent event;
    Thrower thrower;
    event.AddMethodHandler(&thrower, &Thrower::OnItem);
    QueueItem(event, processor, 1);
    QueueItem(event, processor, 2);
    QueueItem(event, processor, 3);
    EXPECT_THROW(processor.ExecuteEvents(), std::runtime_error);
    // Entry 2 had left the queue before its handler threw. Only 3 remains, and the next run does
    // not deliver 2 again.
    EXPECT_EQ(processor.GetCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(thrower.seen, (std::vector<int>{1, 2, 3}));
}

namespace {
class TextLog : public NuEventTarget {
public:
    // Converts to std::string, so the log holds no reference to the NuString and does not disturb
    // the reference counts checked below.
    void OnText(NuOnStringParams* params) { texts.push_back(NuToStdString(params->text)); }
    std::vector<std::string> texts;
};
}  // namespace

TEST(NuEventQueue, QueuedTextLivesUntilDelivered) {
    NuEventProcessor processor;
    NuEvent<NuOnStringParams> event;
    TextLog log;
    event.AddMethodHandler(&log, &TextLog::OnText);
    NuString owner = NuString::FromPrintf("entry %d", 7);
    {
        NuOnStringParams record;
        record.text = owner;
        EXPECT_TRUE(event.Queue(processor, record));
    }
    // The inner record is gone with its scope, so the two references are the owner's and the one
    // in the queued entry.
    EXPECT_EQ(owner.GetReferenceCount(), 2u);  // the entry holds its own
    owner.Clear();  // the firing side lets go before delivery
    processor.ExecuteEvents();
    EXPECT_EQ(log.texts, (std::vector<std::string>{"entry 7"}));

    NuString again = NuString::FromPrintf("once");
    NuOnStringParams record;
    record.text = again;
    event.Queue(processor, record);
    // Lets go of the record's reference, so after delivery only the string of the test itself may
    // be left.
    record.text.Clear();
    processor.ExecuteEvents();
    EXPECT_EQ(again.GetReferenceCount(), 1u);  // released after delivery
}

namespace {
class ShortcutLog : public NuEventTarget {
public:
    void OnKey(NuOnKeyboardShortcutParams* params) {
        calls.push_back({params->valueA, params->valueB, params->modifiers});
    }
    // Comparable, so that whole lists of calls can be checked with EXPECT_EQ.
    struct Call {
        uint32_t valueA;
        uintptr_t valueB;
        uint8_t modifiers;
        bool operator==(const Call& o) const {
            return valueA == o.valueA && valueB == o.valueB && modifiers == o.modifiers;
        }
    };
    std::vector<Call> calls;
};

// Builds a shortcut for key events of kind 0 and binds it to the log. With subset set, the mask
// flags must be present and others may be too; without it the flags must equal the mask.
NuKeyboardShortcut Shortcut(ShortcutLog& log, uint32_t key, uint8_t mask, bool subset, uint32_t a, uintptr_t b) {
    NuKeyboardShortcut shortcut;
    shortcut.keyCode = key;
    shortcut.modifierMask = mask;
    shortcut.subsetMatch = subset ? 1 : 0;
    shortcut.kind = 0;
    shortcut.valueA = a;
    shortcut.valueB = b;
    NuBindHandler<NuOnKeyboardShortcutParams>(shortcut, &log, &ShortcutLog::OnKey);
    return shortcut;
}

// The default kind is the one that Shortcut uses, so a record matches unless a test says
// otherwise.
NuOnKeyboardShortcutParams KeyEvent(uint32_t key, uint8_t modifiers, uint8_t kind = 0) {
    NuOnKeyboardShortcutParams record;
    record.keyCode = key;
    record.modifiers = modifiers;
    record.kind = kind;
    return record;
}
}  // namespace

TEST(NuOnKeyboardShortcut, ExactAndSubsetShortcutsMatchAsTheirFlagSays) {
    constexpr uint8_t kMask = 0x10;
    constexpr uint8_t kExtra = 0x40;
    NuEventProcessor processor;
    NuOnKeyboardShortcut event;
    ShortcutLog exact;
    ShortcutLog subset;
    event.AddHandler(Shortcut(exact, 'S', kMask, false, 1, 11));
    event.AddHandler(Shortcut(subset, 'S', kMask, true, 2, 22));

    // The modifiers are masked with 0xF8 before they are compared. 0x17 becomes 0x10 and matches
    // both shortcuts; 0x50 contains 0x10 but differs from it, so only the subset shortcut matches;
    // 0x40 lacks the flag and matches neither.
    const struct {
        uint8_t modifiers;
        uint8_t kind;
        uint32_t key;
        bool queued;
        size_t exactCalls;
        size_t subsetCalls;
    } cases[] = {
        {kMask | kExtra, 0, 'S', true, 0, 1},  // mask plus a flag: only the subset one
        {kMask, 0, 'S', true, 1, 1},           // the mask itself: both
        {kMask | 0x07, 0, 'S', true, 1, 1},    // the three low bits do not count
        {kExtra, 0, 'S', false, 0, 0},         // mask flag missing
        {kMask, 1, 'S', false, 0, 0},          // another kind of key event
        {kMask, 0, 'T', false, 0, 0},          // another key
    };
    for (const auto& c : cases) {
        // The logs collect across rows, so they are emptied before each one.
        exact.calls.clear();
        subset.calls.clear();
        NuOnKeyboardShortcutParams record = KeyEvent(c.key, c.modifiers, c.kind);
        // Fire queues an entry only if at least one shortcut matches, and its result says so.
        EXPECT_EQ(event.Fire(processor, record), c.queued) << int(c.modifiers);
        EXPECT_EQ(record.modifiers, c.modifiers & 0xF8);  // masked in the caller's record
        processor.ExecuteEvents();
        EXPECT_EQ(exact.calls.size(), c.exactCalls) << int(c.modifiers);
        EXPECT_EQ(subset.calls.size(), c.subsetCalls) << int(c.modifiers);
    }

    // Each matching handler sees its own values.
    exact.calls.clear();
    subset.calls.clear();
    NuOnKeyboardShortcutParams record = KeyEvent('S', kMask);
    event.Fire(processor, record);
    processor.ExecuteEvents();
    // The two values come from the shortcut and not from the key event, so the same record reaches
    // the two logs with different numbers.
    EXPECT_EQ(exact.calls, (std::vector<ShortcutLog::Call>{{1, 11, kMask}}));
    EXPECT_EQ(subset.calls, (std::vector<ShortcutLog::Call>{{2, 22, kMask}}));
}

TEST(NuOnKeyboardShortcut, FireWithoutHandlersQueuesNothing) {
    NuEventProcessor processor;
    NuOnKeyboardShortcut event;
    // The event has no shortcuts at all, so nothing may be queued and no processor remembered.
    NuOnKeyboardShortcutParams record = KeyEvent('A', 0x0F);
    EXPECT_FALSE(event.Fire(processor, record));
    EXPECT_EQ(processor.GetCount(), 0);
    EXPECT_EQ(event.GetProcessor(), nullptr);
}

TEST(NuEventProcessor, PendingFlagIsTakenOnce) {
    // Clears whatever earlier tests left in the shared flag; its result is ignored for that
    // reason.
    NuTakeEventsPending();
    EXPECT_FALSE(NuTakeEventsPending());
    NuSetEventsPending();
    // Setting the flag twice still leaves one thing to take: it is a flag and not a counter.
    NuSetEventsPending();
    EXPECT_TRUE(NuTakeEventsPending());
    EXPECT_FALSE(NuTakeEventsPending());
}

TEST(NuEventProcessor, GlobalProcessorIsOneObject) {
    // Compares addresses, so two equal but separate processors would not pass.
    EXPECT_EQ(&NuGetEventProcessor(), &NuGetEventProcessor());
}
