// Regulatory domains: the card's region value -> IEEE 802.11 domain code,
// the card's channel report -> the channel list the scan list accepts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/bytes.h"

inline constexpr size_t kMaxChannels = 64;
// Up to 64 channel numbers, ended by the first 0 (none when all 64 are used).
using ChannelList = std::array<uint8_t, kMaxChannels>;

// Answer data of the channel-report request: a 100-byte buffer less its 8-byte header.
inline constexpr size_t kChannelReportSize = 92;

inline constexpr std::array<uint8_t, 14> kPlan24GHz = {1, 2, 3,  4,  5,  6,  7,
                                                       8, 9, 10, 11, 12, 13, 14};
inline constexpr std::array<uint8_t, 34> kPlan5GHz = {
    8,   12,  16,  34,  36,  38,  40,  42,  44,  46,  48,  52,  56,  60,  64,  100, 104,
    108, 112, 116, 120, 124, 128, 132, 136, 140, 149, 153, 157, 161, 184, 188, 192, 196};

// Domain code for the card's region value; nothing when the table lacks it.
std::optional<uint8_t> LookupRegionDomain(uint32_t regionValue);

// The report holds the 2.4 GHz channels, a 0xFF separator, then the 5 GHz
// channels, ended by 0. Only the band of `networkTypeInUse` is taken; a
// non-zero `allChannels` replaces it with that band's full plan. The walk
// never leaves `report` and stops after 64 channels.
ChannelList BuildChannelList(ByteSpan report, uint32_t networkTypeInUse, uint32_t allChannels);

// The channel list a card keeps. A card whose wireless modes take in both
// 2.4 GHz (OFDM24) and 5 GHz (OFDM5) scans and joins both whatever band it is
// idle on, so while in use on either it keeps the channels of both parts of
// the report, the band in use first; any other card keeps BuildChannelList's
// one band. `supportedTypes` are the card's NETWORK_TYPES_SUPPORTED.
ChannelList BuildChannelListForModes(ByteSpan report, uint32_t networkTypeInUse,
                                     uint32_t allChannels,
                                     std::span<const uint32_t> supportedTypes);

// True when `channel` is among the entries before the first 0 (at most 64).
bool ChannelListContains(std::span<const uint8_t> channels, uint8_t channel);

// The name the Card Status page shows; empty for codes without one.
std::string_view RegionDisplayName(uint8_t domainCode);
