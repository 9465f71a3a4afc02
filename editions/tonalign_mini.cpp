/*
 * Supplies the six-band, minimum-phase edition without multiparameters or meters panel; callers
 * may keep the returned reference, since the record is static and never changes.
 */
#include "plugin/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{6,
                                        false,
                                        false,
                                        false,
                                        "TonalignMini",
                                        Vst2::FourCharacters('T', 'a', 'M', 'i'),
                                        {0xE9D24859u, 0x78516529u, 0x9354496Du, 0x237F1C76u}};
    return kEdition;
}
