/*
 * Implements the host's interfaces as in-memory containers and recorders with public fields, which
 * a test fills before a call and reads after it. HostObject gives them identity and a reference
 * count, and each class adds the storage for its own interface. Parameter changes nest:
 * ParameterChanges owns one ParamValueQueue per parameter, and the plug-in gets borrowed pointers
 * to them. Two callbacks, onEdit and onResize, let a test act while the plug-in is still inside
 * its call. Query is the way in the other direction, from a plug-in object to one of its
 * interfaces.
 */
#pragma once

// The host's side of the VST 3 interface: the objects a host hands to a
// plug-in (streams, parameter changes, event lists, component handler,
// plug frame, host context). Header-only and framework-free, so that the
// test host and the adapter tests drive a plug-in exactly alike. The
// objects belong to whoever made them: release never deletes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/vst3/vst3_interface.h"

namespace Vst3Host {

using namespace Vst3;

// Reference counting and queryInterface for one host interface.
template <typename Interface>
class HostObject : public Interface {
public:
    explicit HostObject(const Uid& iid) noexcept : iid_(iid) {}
    // The host holds its objects in owning pointers of their own type.
    virtual ~HostObject() = default;

    tresult queryInterface(const TUID iid, void** obj) override {
        if (obj == nullptr)
            return kInvalidArgument;
        // Answers to its own interface and to FUnknown, with the same pointer for both. A success
        // counts one reference, which the caller has to release.
        if (iid_.Matches(iid) || kFUnknownIID.Matches(iid)) {
            ++references;
            *obj = static_cast<Interface*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++references; }
    // Only counts down, so an object on the stack or in a unique_ptr stays alive at 0.
    uint32 release() override { return --references; }

    // Starts at 1 for the maker. When the plug-in has let go of the object, the count is back at 1
    // if its addRef and release calls balance.
    uint32 references = 1;

private:
    Uid iid_;
};

// A stream over bytes in memory. Reads deliver at most readPiece bytes
// each (0: no limit); writes take at most writePiece (0: no limit). A
// stream can be told to fail after a number of reads or writes.
class MemoryStream : public HostObject<IBStream> {
public:
    MemoryStream() noexcept : HostObject<IBStream>(kIBStreamIID) {}
    explicit MemoryStream(std::vector<uint8_t> bytes) : HostObject<IBStream>(kIBStreamIID), data(std::move(bytes)) {}

    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override {
        // Counted before any check, so refused calls count as well.
        ++reads;
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        // With failReadsAfter at 2, reads 1 and 2 are answered and the third and later ones fail;
        // a negative value turns this off.
        if (failReadsAfter >= 0 && reads > failReadsAfter)
            return kResultFalse;
        if (buffer == nullptr || numBytes < 0)
            return kInvalidArgument;
        // The subtraction relies on position never passing the end, which seek, read and write all
        // keep. At the end the count is 0 and the read still succeeds with no bytes, as a stream
        // reports its end.
        size_t count = std::min<size_t>(static_cast<size_t>(numBytes), data.size() - position);
        if (readPiece > 0)
            count = std::min<size_t>(count, static_cast<size_t>(readPiece));
        if (count > 0)
            std::memcpy(buffer, data.data() + position, count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32>(count);
        return kResultOk;
    }

    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
        ++writes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;
        if (failWritesAfter >= 0 && writes > failWritesAfter)
            return kResultFalse;
        if (buffer == nullptr || numBytes < 0)
            return kInvalidArgument;
        size_t count = static_cast<size_t>(numBytes);
        if (writePiece > 0)
            count = std::min<size_t>(count, static_cast<size_t>(writePiece));
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        // Overwrites what lies ahead and grows only past the end: 5 bytes written at position 8 of
        // 10 make 13 bytes, two replaced and three added.
        if (position + count > data.size())
            data.resize(position + count);
        std::memcpy(data.data() + position, bytes, count);
        position += count;
        if (numBytesWritten != nullptr)
            *numBytesWritten = static_cast<int32>(count);
        return kResultOk;
    }

    tresult seek(int64 pos, int32 mode, int64* result) override {
        // An unknown mode falls to the end base here, but the check below refuses it before the
        // base is used.
        int64 base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? static_cast<int64>(position)
                                                                   : static_cast<int64>(data.size()));
        if (mode < kIBSeekSet || mode > kIBSeekEnd || base + pos < 0)
            return kInvalidArgument;
        // A target past the end stops at the end: 10 bytes, position 4 and an offset of 20 from
        // there give 10, not 24. A target before the start was refused above and leaves the
        // position alone.
        position = static_cast<size_t>(std::min<int64>(base + pos, static_cast<int64>(data.size())));
        if (result != nullptr)
            *result = static_cast<int64>(position);
        return kResultOk;
    }

    tresult tell(int64* pos) override {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = static_cast<int64>(position);
        return kResultOk;
    }

    // Moves only the position; the counts of reads and writes go on, and with them the set
    // failures.
    void Rewind() noexcept { position = 0; }

    // Open to the test: filled to be read by the plug-in, or taken out after the plug-in has
    // written.
    std::vector<uint8_t> data;
    size_t position = 0;
    int32 readPiece = 0;
    int32 writePiece = 0;
    int32 failReadsAfter = -1;
    int32 failWritesAfter = -1;
    int32 reads = 0;
    int32 writes = 0;
};

// The points of one parameter within one process call.
class ParamValueQueue : public HostObject<IParamValueQueue> {
public:
    explicit ParamValueQueue(ParamID parameter) noexcept : HostObject<IParamValueQueue>(kIParamValueQueueIID), id(parameter) {}

    ParamID getParameterId() override { return id; }
    int32 getPointCount() override { return static_cast<int32>(points.size()); }
    tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override {
        if (index < 0 || index >= static_cast<int32>(points.size()))
            return kResultFalse;
        sampleOffset = points[static_cast<size_t>(index)].offset;
        value = points[static_cast<size_t>(index)].value;
        return kResultOk;
    }
    // Points are appended in the order of the calls and not sorted by offset; index tells the
    // caller where the point landed.
    tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override {
        index = static_cast<int32>(points.size());
        points.push_back(Point{sampleOffset, value});
        return kResultOk;
    }

    struct Point {
        int32 offset;
        ParamValue value;
    };
    ParamID id;
    std::vector<Point> points;
};

class ParameterChanges : public HostObject<IParameterChanges> {
public:
    ParameterChanges() noexcept : HostObject<IParameterChanges>(kIParameterChangesIID) {}

    int32 getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* getParameterData(int32 index) override {
        return index >= 0 && index < static_cast<int32>(queues.size()) ? queues[static_cast<size_t>(index)].get()
                                                                         : nullptr;
    }
    // One queue per parameter: a known id gets its existing queue and index, and only a new id
    // adds one.
    IParamValueQueue* addParameterData(const ParamID& id, int32& index) override {
        for (size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->id == id) {
                index = static_cast<int32>(i);
                return queues[i].get();
            }
        index = static_cast<int32>(queues.size());
        queues.push_back(std::make_unique<ParamValueQueue>(id));
        return queues.back().get();
    }

    // One queue with the given points, all at offset 0.
    ParamValueQueue& Add(ParamID id, std::initializer_list<ParamValue> values) {
        // An id that already has a queue gets the values appended to it. The index is needed only
        // by the calls and is dropped.
        int32 index = 0;
        auto* queue = static_cast<ParamValueQueue*>(addParameterData(id, index));
        for (ParamValue value : values)
            queue->addPoint(0, value, index);
        return *queue;
    }

    // Held by pointer, so a queue already handed out stays where it is when the vector grows.
    std::vector<std::unique_ptr<ParamValueQueue>> queues;
};

class EventList : public HostObject<IEventList> {
public:
    EventList() noexcept : HostObject<IEventList>(kIEventListIID) {}

    int32 getEventCount() override { return static_cast<int32>(events.size()); }
    tresult getEvent(int32 index, Event& e) override {
        if (index < 0 || index >= static_cast<int32>(events.size()))
            return kResultFalse;
        e = events[static_cast<size_t>(index)];
        return kResultOk;
    }
    tresult addEvent(Event& e) override {
        // Keeps a copy of the record; whatever an event points to stays with its sender.
        events.push_back(e);
        return kResultOk;
    }

    std::vector<Event> events;
};

// Records what the plug-in asks of its host; onEdit runs inside performEdit.
class ComponentHandler : public HostObject<IComponentHandler> {
public:
    ComponentHandler() noexcept : HostObject<IComponentHandler>(kIComponentHandlerIID) {}

    tresult beginEdit(ParamID id) override {
        begins.push_back(id);
        return kResultOk;
    }
    tresult performEdit(ParamID id, ParamValue valueNormalized) override {
        // Recorded before the callback, so onEdit already finds the edit in the list.
        edits.push_back(Edit{id, valueNormalized});
        if (onEdit)
            onEdit(id, valueNormalized);
        return kResultOk;
    }
    tresult endEdit(ParamID id) override {
        ends.push_back(id);
        return kResultOk;
    }
    tresult restartComponent(int32 flags) override {
        restarts.push_back(flags);
        return kResultOk;
    }

    struct Edit {
        ParamID id;
        ParamValue value;
    };
    // Three separate lists: each keeps its own order, but how begins, edits and ends interleaved
    // is not recorded.
    std::vector<ParamID> begins;
    std::vector<Edit> edits;
    std::vector<ParamID> ends;
    std::vector<int32> restarts;
    std::function<void(ParamID, ParamValue)> onEdit;
};

// Records resize requests; onResize runs inside resizeView (a host that
// answers by resizing the view).
class PlugFrame : public HostObject<IPlugFrame> {
public:
    PlugFrame() noexcept : HostObject<IPlugFrame>(kIPlugFrameIID) {}

    tresult resizeView(IPlugView* view, ViewRect* newSize) override {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        // The two lists grow together, so requests[i] came from views[i]. A call with a null
        // argument is refused above and leaves no record.
        requests.push_back(*newSize);
        views.push_back(view);
        if (onResize)
            onResize(view, *newSize);
        // The answer is the preset one, whatever onResize did; a test sets it to play a host that
        // refuses.
        return answer;
    }

    std::vector<ViewRect> requests;
    std::vector<IPlugView*> views;
    tresult answer = kResultOk;
    std::function<void(IPlugView*, const ViewRect&)> onResize;
};

// The context a host passes to initialize.
class HostApplication : public HostObject<IHostApplication> {
public:
    HostApplication() noexcept : HostObject<IHostApplication>(kIHostApplicationIID) {}

    tresult getName(String128 name) override {
        static const char kName[] = "vst3host";
        if (name == nullptr)
            return kInvalidArgument;
        size_t i = 0;
        // At most 127 characters, which leaves the last of the 128 places for the terminator.
        for (; kName[i] != 0 && i < 127; ++i)
            name[i] = static_cast<char16>(kName[i]);
        name[i] = 0;
        return kResultOk;
    }
    tresult createInstance(TUID cid, TUID iid, void** obj) override {
        (void)cid;
        (void)iid;
        // Clears the result even though it refuses, so the plug-in cannot pick up a stale pointer.
        if (obj != nullptr)
            *obj = nullptr;
        return kResultFalse;
    }
};

// Asks an object for an interface; null when it has none.
template <typename Interface>
Interface* Query(FUnknown* object, const Uid& iid) {
    // A found interface carries a reference that the caller must release. The id has to belong to
    // Interface, because the cast from void* checks nothing.
    void* face = nullptr;
    if (object == nullptr || object->queryInterface(iid.Data(), &face) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(face);
}

}  // namespace Vst3Host
