// The objects every deliverable builds while it is loaded, in this order;
// the runtime tears them down in the reverse order after the unload
// handler. Each lives with its subsystem and is built here on purpose, so
// that the order does not depend on the order of linking: above all the
// invalidator thread comes last, after the global lock and the event
// processor it relies on.

#include "core/event_processor.h"
#include "core/global_objects.h"
#include "core/lock.h"
#include "core/module.h"
#include "io/socket.h"
#include "plugin/edition_images.h"
#include "ui/composite/control_loader_registry.h"
#include "ui/input/control_invalidator_thread.h"
#include "ui/text/system_font.h"

namespace {

// The socket library starts on first network use; whatever started it is
// stopped when the library unloads.
struct SocketShutdown {
    ~SocketShutdown() { NuNetShutdown(); }
};

struct StaticObjects {
    StaticObjects() noexcept {
        // A failure must not escape the load; what could not be built now
        // is built on first use.
        try {
            NuGetMultiParameterLock();
            NuGetBandPointImages();
            NuDefaultGlobalLock();
            NuGetEventProcessor();
            // The codecs, code pages and the codec name table are constant
            // data, there before anything runs.
            static SocketShutdown socketShutdown;
            NuSystemFont::GetList();
            NuGetControlLoaderRegistry();
            NuGetDeveloperDocumentation();
            NuGetControlInvalidatorThread();
        } catch (...) {
        }
    }
};

const StaticObjects gStaticObjects;

}  // namespace
