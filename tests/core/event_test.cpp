/*
 * Exercises events and callbacks that hold handlers bound to target objects, and watches what is
 * left when one side is destroyed or the list changes. Recorder writes to a shared log, other
 * targets keep counters or pointers, and the tests compare these after a Call. An event and its
 * targets know each other: GetHandlerCount shows the event's side, GetEventCount and CountEvent
 * the target's side. A callback keeps just its own list. Inner scopes and a reset pointer choose
 * the moment of destruction, so the order of declarations is part of what is tested.
 */
#include "core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/special_event_target.h"

namespace {

using NotifyEvent = NuEvent<NuOnNotifyParams>;
using NotifyCallback = NuCallback<NuOnNotifyParams>;

// Appends its name and the record it saw to a shared log.
class Recorder : public NuEventTarget {
public:
    // The log is kept by reference and has to outlive the recorder, so the tests declare it first.
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

    void OnNotify(NuOnNotifyParams* params) {
        log_.push_back(name_);
        lastProcessor = params->processor;
        lastSender = params->sender;
    }
    // The apostrophe tells this handler apart from OnNotify in the log when both belong to one
    // target.
    void OnOther(NuOnNotifyParams*) { log_.push_back(name_ + "'"); }
    // A handler may also take no parameters; the event then calls it without passing the record.
    void OnPlain() { log_.push_back(name_ + "()"); }

    // Starts as a non-null marker that is compared but never dereferenced. A later nullptr
    // therefore proves that OnNotify stored the value it was given.
    NuEventProcessor* lastProcessor = reinterpret_cast<NuEventProcessor*>(1);
    void* lastSender = nullptr;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

}  // namespace

// Handlers are counted per registration on the event but per event on the target: "twice" has two
// of the four handlers, yet its CountEvent is 1.
TEST(NuEvent, SameTargetTwiceIsListedOnceCalledTwiceAndRemovedWhole) {
    std::vector<std::string> log;
    NotifyEvent event;
    Recorder first(log, "first");
    // Held by pointer so that the test can destroy it midway while the event and the other targets
    // live on.
    auto twice = std::make_unique<Recorder>(log, "twice");
    Recorder last(log, "last");
    event.AddMethodHandler(&first, &Recorder::OnNotify);
    event.AddMethodHandler(twice.get(), &Recorder::OnNotify);
    event.AddMethodHandler(twice.get(), &Recorder::OnOther);
    event.AddMethodHandler(&last, &Recorder::OnPlain);
    EXPECT_EQ(twice->CountEvent(&event), 1);
    EXPECT_EQ(event.GetHandlerCount(), 4);

    // The value is irrelevant; its address serves as a recognisable sender.
    int sender = 0;
    event.Call(&sender);
    // Handlers run in the order in which they were added, including two of the same target.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "twice", "twice'", "last()"}));
    EXPECT_EQ(first.lastProcessor, nullptr);  // called at once
    EXPECT_EQ(first.lastSender, &sender);

    // The destructor has to take out both handlers of this target: 4 - 2 = 2. One left behind
    // would be called on freed memory by the next Call.
    twice.reset();
    EXPECT_EQ(event.GetHandlerCount(), 2);
    log.clear();
    event.Call(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last()"}));
}

// The three events carry different parameter types, so a target has to be able to disconnect
// itself without knowing the type.
TEST(NuEvent, DestroyingATargetDisconnectsItFromEveryEvent) {
    std::vector<std::string> log;
    NotifyEvent a;
    NuEvent<NuOnClickParams> b;
    NuEvent<NuOnItemParams<int>> c;
    Recorder stays(log, "stays");
    a.AddMethodHandler(&stays, &Recorder::OnNotify);
    {
        Recorder goes(log, "goes");
        a.AddMethodHandler(&goes, &Recorder::OnNotify);
        b.AddMethodHandler(&goes, &Recorder::OnPlain);
        c.AddMethodHandler(&goes, &Recorder::OnPlain);
        c.AddMethodHandler(&goes, &Recorder::OnPlain);
        // Four registrations at three events count as 3, because both handlers on c share one
        // entry.
        EXPECT_EQ(goes.GetEventCount(), 3);
    }
    EXPECT_EQ(a.GetHandlerCount(), 1);
    EXPECT_EQ(b.GetHandlerCount(), 0);
    EXPECT_EQ(c.GetHandlerCount(), 0);
    // Any handler left from the inner scope would now run on a dead object; the log shows that
    // just "stays" was reached.
    a.Call(nullptr);
    b.Call(nullptr);
    c.Call(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"stays"}));
}

TEST(NuEvent, DestroyingAnEventRemovesItFromItsTargets) {
    std::vector<std::string> log;
    Recorder target(log, "t");
    NotifyEvent kept;
    kept.AddMethodHandler(&target, &Recorder::OnNotify);
    {
        NotifyEvent gone;
        gone.AddMethodHandler(&target, &Recorder::OnNotify);
        gone.AddMethodHandler(&target, &Recorder::OnOther);
        // Three registrations, two events: the pair on "gone" counts once.
        EXPECT_EQ(target.GetEventCount(), 2);
    }
    // The event's destructor removed its entry from the target. Otherwise the target would later
    // try to disconnect from an event that no longer exists.
    EXPECT_EQ(target.GetEventCount(), 1);
    EXPECT_EQ(target.CountEvent(&kept), 1);
}

namespace {
// An event that is itself the handler target in another event.
class RelayEvent : public NotifyEvent {
public:
    // Hands on the received record, so the handlers of the relay see the sender of the original
    // call.
    void Relay(NuOnNotifyParams* params) { CallWith(*params); }
};
}  // namespace

// The relay has links in both roles: as an event it has "end" as target, and as a target it is
// listed by "source". Its destruction has to undo both, which the two zero counts at the end
// confirm.
TEST(NuEvent, AnEventAsTargetIsRemovedFromTheOtherWhenDestroyed) {
    std::vector<std::string> log;
    Recorder end(log, "end");
    NotifyEvent source;
    {
        RelayEvent relay;
        relay.AddMethodHandler(&end, &Recorder::OnNotify);
        source.AddMethodHandler(&relay, &RelayEvent::Relay);
        int sender = 0;
        source.Call(&sender);
        EXPECT_EQ(log, (std::vector<std::string>{"end"}));
        EXPECT_EQ(end.lastSender, &sender);
        // Asks the relay in its role as target, not as event.
        EXPECT_EQ(relay.CountEvent(&source), 1);
    }
    EXPECT_EQ(source.GetHandlerCount(), 0);
    EXPECT_EQ(end.GetEventCount(), 0);
}

TEST(NuEvent, DisconnectTargetRemovesOnlyThatTargetsHandlers) {
    std::vector<std::string> log;
    Recorder a(log, "a");
    Recorder b(log, "b");
    Recorder stranger(log, "s");
    NotifyEvent event;
    NotifyEvent other;
    // Registered at another event, so its count is 1 and would visibly drop if the disconnect
    // below touched a target that has no handler here.
    other.AddMethodHandler(&stranger, &Recorder::OnNotify);
    // The order a, b, b, a puts both handlers of b side by side. A removal loop that steps on
    // after erasing an entry would miss the second one.
    event.AddMethodHandler(&a, &Recorder::OnNotify);
    event.AddMethodHandler(&b, &Recorder::OnNotify);
    event.AddMethodHandler(&b, &Recorder::OnOther);
    event.AddMethodHandler(&a, &Recorder::OnOther);

    // A target without a handler here: nothing changes, also not its list.
    event.DisconnectTarget(&stranger);
    EXPECT_EQ(event.GetHandlerCount(), 4);
    EXPECT_EQ(stranger.GetEventCount(), 1);

    event.DisconnectTarget(&b);  // consecutive matches are all found
    EXPECT_EQ(event.GetHandlerCount(), 2);
    EXPECT_EQ(b.GetEventCount(), 0);
    event.Call(nullptr);
    // The remaining handlers keep their relative order.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a'"}));
}

namespace {
class Base1 {
public:
    virtual ~Base1() = default;
    // Gives the first base some content, so in the usual layouts the NuEventTarget part begins at
    // a different address than the object.
    int padding = 1;
};

// The method's class sits behind another base, so the receiver differs
// from the target pointer.
class LaterBase : public Base1, public NuEventTarget {
public:
    // Stores the receiver as the handler sees it, for comparison with the real address.
    void OnNotify(NuOnNotifyParams*) { seen = this; }
    LaterBase* seen = nullptr;
};
}  // namespace

TEST(NuEvent, MemberHandlerOfAClassWithSeveralBasesGetsItsOwnObject) {
    LaterBase target;
    NotifyEvent event;
    event.AddMemberHandler(&target, &LaterBase::OnNotify);
    event.Call(nullptr);
    // Calling through the unadjusted NuEventTarget address would make these two differ by the
    // offset of that base.
    EXPECT_EQ(target.seen, &target);
}

TEST(NuEvent, HandlerWithoutTargetIsRefused) {
    NotifyEvent event;
    Recorder* none = nullptr;
    // Caught by hand because the code of the exception is checked, not just its type.
    try {
        event.AddMethodHandler(none, &Recorder::OnPlain);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetCode(), kNuErrorInvalidArgument);
    }
    // The refusal comes without a half-added entry.
    EXPECT_EQ(event.GetHandlerCount(), 0);
}

namespace {
// Handlers that change the callback while it is being called.
class Changer : public NuEventTarget {
public:
    explicit Changer(NotifyCallback& callback) : callback_(callback) {}
    void AddAnother() {
        ++adds;
        // Adds on the first run only, so a repeated call would not grow the list again.
        if (adds == 1)
            callback_.AddMethodHandler(this, &Changer::Count);
    }
    void RemoveOthers() {
        ++removes;
        // The test sets victim before the call; the removal happens while the callback is walking
        // its list.
        callback_.DisconnectTarget(victim);
    }
    void Count() { ++counted; }

    NuEventTarget* victim = nullptr;
    int adds = 0;
    int removes = 0;
    int counted = 0;

private:
    NotifyCallback& callback_;
};
}  // namespace

// The callback holds one handler when the call starts. That handler appends Count behind itself,
// and the same run still reaches it, so the end of the list has to be looked up anew after a
// handler returns.
TEST(NuCallback, HandlerAddedDuringTheCallIsCalledInTheSameRun) {
    NotifyCallback callback;
    Changer changer(callback);
    callback.AddMethodHandler(&changer, &Changer::AddAnother);
    callback.Call(nullptr);
    EXPECT_EQ(changer.adds, 1);
    EXPECT_EQ(changer.counted, 1);
    EXPECT_EQ(changer.GetEventCount(), 0);  // callbacks do not tell their targets
}

// The list shrinks from two entries to one while the first handler runs. A length remembered from
// the start would lead to a second entry that is gone.
TEST(NuCallback, HandlerRemovingTheNextDoesNotReadPastTheList) {
    NotifyCallback callback;
    Changer remover(callback);
    Changer victim(callback);
    remover.victim = &victim;
    callback.AddMethodHandler(&remover, &Changer::RemoveOthers);
    callback.AddMethodHandler(&victim, &Changer::Count);
    callback.Call(nullptr);
    EXPECT_EQ(remover.removes, 1);
    EXPECT_EQ(victim.counted, 0);
    EXPECT_EQ(callback.GetHandlerCount(), 1);
}

TEST(NuCallback, CallPassesANullProcessorAndTheSender) {
    std::vector<std::string> log;
    Recorder target(log, "t");
    NotifyCallback callback;
    callback.AddMethodHandler(&target, &Recorder::OnNotify);
    int sender = 0;
    callback.Call(&sender);
    EXPECT_EQ(target.lastProcessor, nullptr);
    EXPECT_EQ(target.lastSender, &sender);
    // Removal has to work from the callback's own list, as the target holds no entry for it.
    callback.DisconnectTarget(&target);
    EXPECT_EQ(callback.GetHandlerCount(), 0);
}

namespace {
// A plug-in object stand-in: records what its hooks were asked to do.
class SpecialTarget : public NuSpecialEventTarget {
public:
    std::vector<std::string> log;
    // Selects what the hooks throw: the framework's own exception, a standard one, or nothing.
    enum class Failure { kNone, kFramework, kOther } failure = Failure::kNone;

protected:
    // Logs before it may throw, so a failed step still appears in the log.
    void RunProcessingSetUp() override {
        log.push_back("setup");
        Fail();
    }
    void ApplyUpsamplingFactor() override {
        log.push_back("upsampling");
        Fail();
    }
    // Has no failure of its own; its absence from the log shows that the handler stopped earlier.
    void RefreshOpenEditor() override { log.push_back("refresh"); }

private:
    void Fail() {
        if (failure == Failure::kFramework)
            throw NuException(NuString("Could not acquire mutex."), 0);
        if (failure == Failure::kOther)
            throw std::runtime_error("broken");
    }
};
}  // namespace

// The click reaches OnAGCChange, which runs the set-up hook. The change reaches
// OnUpsamplingChange, which applies the factor and then refreshes the editor.
TEST(NuSpecialEventTarget, HandlersRunTheirHooksAndSwallowEveryException) {
    SpecialTarget target;
    NuEvent<NuOnClickParams> click;
    NotifyEvent change;
    click.AddMethodHandler(&target, &NuSpecialEventTarget::OnAGCChange);
    change.AddMethodHandler(&target, &NuSpecialEventTarget::OnUpsamplingChange);
    click.Call(nullptr);
    change.Call(nullptr);
    EXPECT_EQ(target.log, (std::vector<std::string>{"setup", "upsampling", "refresh"}));

    // The same target and events are used again, so a failure must not remove the handlers either.
    for (auto failure : {SpecialTarget::Failure::kFramework, SpecialTarget::Failure::kOther}) {
        target.log.clear();
        target.failure = failure;
        EXPECT_NO_THROW(click.Call(nullptr));
        EXPECT_NO_THROW(change.Call(nullptr));
        // A failed step ends the handler; nothing after it runs.
        EXPECT_EQ(target.log, (std::vector<std::string>{"setup", "upsampling"}));
    }
}
