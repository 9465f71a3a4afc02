// libFuzzer target: arbitrary bytes to the MPEG audio stream reader, with the
// decoded-length ceiling set low. Refusals are NuExceptions; a crash, a
// sanitizer report, a leak, a hang or an allocation past the limit is a fault.

#include "tools/fuzz/audio_fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nu_audio_fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nu_audio_fuzz::RunReader("mpeg_reader_fuzz", data, size,
                             [](NuAudioData& audio, NuStream& stream) { audio.LoadMPEG(stream); });
    return 0;
}
