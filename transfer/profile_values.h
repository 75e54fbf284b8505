// The values a stored profile's number rows can hold. A file from elsewhere
// may carry any 32-bit number; one the row would cut or wrap, or one no
// editor and no card setting makes, is refused rather than stored as some
// other value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "profiles/profile.h"
#include "profiles/profile_fields.h"

// Why `value` cannot stand in `field`'s row ("Channel 200 is none of the
// card's channels"); nothing when it can. `defaults` is a profile after
// LoadDefaultProfile, whose threshold bounds the thresholds must keep. Only
// rows that move a value both ways (not WepReq) are asked about.
std::optional<std::string> RowValueFault(const ProfileField& field, uint32_t value,
                                         const Profile& defaults);

// A channel of one of the card's two channel plans.
bool IsCardChannel(uint32_t channel);
