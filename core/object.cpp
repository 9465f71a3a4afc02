#include "core/object.h"

NuObject::~NuObject() = default;
