#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the channel commands.
namespace quorin {

// The channels ("channellist"), a row per channel. A column marked with an option comes only when
// it was asked for and is empty otherwise.
#define QUORIN_CHANNEL_LIST_COLUMNS(X)                             \
    X(std::int64_t, cid)                                           \
    X(std::int64_t, pid)                                           \
    X(std::int64_t, channel_order)                                 \
    X(std::string, channel_name)                                   \
    X(std::string, channel_topic)              /* -topic */        \
    X(bool, channel_flag_default)              /* -flags */        \
    X(bool, channel_flag_password)             /* -flags */        \
    X(bool, channel_flag_permanent)            /* -flags */        \
    X(bool, channel_flag_semi_permanent)       /* -flags */        \
    X(std::uint8_t, channel_codec)             /* -voice */        \
    X(std::uint8_t, channel_codec_quality)     /* -voice */        \
    X(std::int64_t, channel_needed_talk_power) /* -voice */        \
    X(std::int64_t, channel_icon_id)           /* -icon */         \
    X(std::int64_t, seconds_empty)             /* -secondsempty */ \
    X(std::int64_t, total_clients_family)      /* -limits */       \
    X(std::int64_t, channel_maxclients)        /* -limits */       \
    X(std::int64_t, channel_maxfamilyclients)  /* -limits */       \
    X(std::int64_t, total_clients)                                 \
    X(std::int64_t, channel_needed_subscribe_power)
struct TChannelListResponse {
    QUORIN_LIST_COLUMNS(TChannelListResponse, QUORIN_CHANNEL_LIST_COLUMNS)
};
#undef QUORIN_CHANNEL_LIST_COLUMNS
using TChannelListRow = TChannelListResponse::TRow;

// The channels whose name matches ("channelfind"), a row per channel.
#define QUORIN_CHANNEL_FIND_COLUMNS(X) \
    X(std::int64_t, cid)               \
    X(std::string, channelname)
struct TChannelFindResponse {
    QUORIN_LIST_COLUMNS(TChannelFindResponse, QUORIN_CHANNEL_FIND_COLUMNS)
};
#undef QUORIN_CHANNEL_FIND_COLUMNS
using TChannelFindRow = TChannelFindResponse::TRow;

struct TChannelInfoResponse {
    std::int64_t pid = -1;
    std::string channel_name;
    std::string channel_topic;
    std::string channel_description;
    std::string channel_password;
    std::uint8_t channel_codec = 255;
    std::uint8_t channel_codec_quality = 255;
    std::int64_t channel_maxclients = -1;
    std::int64_t channel_maxfamilyclients = -1;
    std::int64_t channel_order = -1;
    bool channel_flag_permanent = false;
    bool channel_flag_semi_permanent = false;
    bool channel_flag_default = false;
    bool channel_flag_password = false;
    std::uint8_t channel_codec_latency_factor = 255;
    bool channel_codec_is_unencrypted = false;
    std::string channel_security_salt;
    std::int64_t channel_delete_delay = -1;
    bool channel_flag_maxclients_unlimited = false;
    bool channel_flag_maxfamilyclients_unlimited = false;
    bool channel_flag_maxfamilyclients_inherited = false;
    std::string channel_filepath;
    std::int64_t channel_needed_talk_power = -1;
    bool channel_forced_silence = false;
    std::string channel_name_phonetic;
    std::int64_t channel_icon_id = -1;
    bool channel_flag_private = false;
    std::int64_t seconds_empty = -1;
};

}  // namespace quorin
