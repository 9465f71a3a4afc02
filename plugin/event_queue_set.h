#pragma once

#include <cstdint>

// Four event queues of a per-block output record.
struct NuEventQueueSet {
    struct Queue {
        int32_t first = 0;
        int32_t count = 0;
        int32_t limit = 0;
        uint8_t* writePosition = nullptr;
        uint8_t* bufferStart = nullptr;
    };

    // Empties the four queues; a queue that is not full also has its first
    // field cleared.
    void Clear() noexcept {
        for (Queue& queue : queues) {
            if (queue.count < queue.limit)
                queue.first = 0;
            queue.writePosition = queue.bufferStart;
            queue.count = 0;
        }
    }

    Queue queues[4];
};
