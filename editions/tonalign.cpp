/*
 * Supplies the ten-band, minimum-phase edition with multiparameters and meters panel; the record
 * has static storage, so the returned reference stays valid after the call.
 */
#include "plugin/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{10,
                                        false,
                                        true,
                                        true,
                                        "Tonalign",
                                        Vst2::FourCharacters('T', 'a', 'E', 'Q'),
                                        {0x336518D7u, 0xBE5548D1u, 0x8D1BC521u, 0x111C869Cu}};
    return kEdition;
}
