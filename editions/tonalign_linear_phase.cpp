/*
 * Supplies the ten-band, linear-phase edition with multiparameters and meters panel; the record is
 * a compile-time constant, so concurrent callers can read it without locking.
 */
#include "plugin/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{10,
                                        true,
                                        true,
                                        true,
                                        "TonalignLinearPhase",
                                        Vst2::FourCharacters('T', 'a', 'L', 'P'),
                                        {0xF57C7DD6u, 0x78B47E43u, 0xCBE3019Fu, 0x4ADA098Fu}};
    return kEdition;
}
