#pragma once

#include "core/list.h"
#include "core/object.h"

// A framework object owning a list of polymorphic items; its destruction
// deletes every item through its virtual destructor.
class NuObjectArray : public NuObject {
public:
    NuObjectArray() = default;
    ~NuObjectArray() override;
    NuObjectArray(const NuObjectArray&) = delete;
    NuObjectArray& operator=(const NuObjectArray&) = delete;

    NuList<NuObject, 2>& GetObjects() noexcept { return objects_; }
    const NuList<NuObject, 2>& GetObjects() const noexcept { return objects_; }

private:
    NuList<NuObject, 2> objects_;
};
