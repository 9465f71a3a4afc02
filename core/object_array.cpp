#include "core/object_array.h"

NuObjectArray::~NuObjectArray() {
    objects_.DeleteAll();
}
