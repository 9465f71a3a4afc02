/*
 * Supplies the six-band, linear-phase edition without multiparameters or meters panel; each call
 * returns a reference to the same constant record, which the caller must not free.
 */
#include "plugin/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{6,
                                        true,
                                        false,
                                        false,
                                        "TonalignLinearPhaseMini",
                                        Vst2::FourCharacters('T', 'a', 'L', 'M'),
                                        {0x245FF7B0u, 0x66C3AD26u, 0xC9B9D88Du, 0x97646F30u}};
    return kEdition;
}
