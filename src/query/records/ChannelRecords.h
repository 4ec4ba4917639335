#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the channel commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TChannelListResponse, one (type, query key) pair per column in member order. A column marked with an
/// option comes only when that option was asked for; the others come with every call. `channel_order` is the channel
/// sorted above; `channel_codec` and `channel_codec_quality` as in TChannelInfoResponse (255 for a row that lacks
/// them); `seconds_empty` in seconds, -1 while clients are in the channel; `total_clients_family` counts the clients of
/// the channel and its subchannels; `channel_maxclients` and `channel_maxfamilyclients` are -1 for no limit.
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
/// The channels of the selected virtual server, filled by `channellist` (ChannelList), with the columns of the options
/// asked for (TChannelListOptions). One std::vector per column, named after its query key (the columns and their notes
/// are in QUORIN_CHANNEL_LIST_COLUMNS); Rows() shows them as TChannelListRow, one per channel. A column the reply does
/// not carry stays empty. A plain value: one thread at a time may use it.
struct TChannelListResponse {
    QUORIN_LIST_COLUMNS(TChannelListResponse, QUORIN_CHANNEL_LIST_COLUMNS)
};
#undef QUORIN_CHANNEL_LIST_COLUMNS
/// A row of TChannelListResponse::Rows(): a member per column, each reading the record's element.
using TChannelListRow = TChannelListResponse::TRow;

/// The columns of TChannelFindResponse: the channel's id and name.
#define QUORIN_CHANNEL_FIND_COLUMNS(X) \
    X(std::int64_t, cid)               \
    X(std::string, channelname)
/// The channels whose name contains the pattern, filled by `channelfind` (ChannelFind). One std::vector per column,
/// named after its query key (the columns and their notes are in QUORIN_CHANNEL_FIND_COLUMNS); Rows() shows them as
/// TChannelFindRow, one per channel. A column the reply does not carry stays empty. A plain value: one thread at a time
/// may use it.
struct TChannelFindResponse {
    QUORIN_LIST_COLUMNS(TChannelFindResponse, QUORIN_CHANNEL_FIND_COLUMNS)
};
#undef QUORIN_CHANNEL_FIND_COLUMNS
/// A row of TChannelFindResponse::Rows(): a member per column, each reading the record's element.
using TChannelFindRow = TChannelFindResponse::TRow;

/// The properties of one channel, filled by `channelinfo` (ChannelInfo). A key the reply lacks leaves its field at -1,
/// an empty text or false. A plain value: one thread at a time may use it.
struct TChannelInfoResponse {
    /// The parent channel; 0 for a channel at the top.
    std::int64_t pid = -1;
    /// The channel's name.
    std::string channel_name;
    /// The channel's topic.
    std::string channel_topic;
    /// The channel's description.
    std::string channel_description;
    /// The channel's password as the server reports it (a hash); empty without one.
    std::string channel_password;
    /// The voice codec: 0 Speex narrowband, 1 Speex wideband, 2 Speex ultra-wideband, 3 CELT mono, 4 Opus voice, 5 Opus
    /// music; 255 when not in the reply.
    std::uint8_t channel_codec = 255;
    /// The codec quality, 0 to 10; 255 when not in the reply.
    std::uint8_t channel_codec_quality = 255;
    /// The most clients the channel takes; -1 for no limit (or when not in the reply).
    std::int64_t channel_maxclients = -1;
    /// The most clients the channel and its subchannels take together; -1 for no limit (or when not in the reply).
    std::int64_t channel_maxfamilyclients = -1;
    /// The channel this one is sorted below; 0 for the first place.
    std::int64_t channel_order = -1;
    /// The channel is permanent (kept over restarts).
    bool channel_flag_permanent = false;
    /// The channel is semi-permanent (kept until the server stops).
    bool channel_flag_semi_permanent = false;
    /// The channel is the default channel, which new clients join.
    bool channel_flag_default = false;
    /// The channel has a password.
    bool channel_flag_password = false;
    /// The codec latency factor, 1 to 10; 255 when not in the reply.
    std::uint8_t channel_codec_latency_factor = 255;
    /// Voice in the channel is not encrypted.
    bool channel_codec_is_unencrypted = false;
    /// The salt of the channel's security hash.
    std::string channel_security_salt;
    /// Seconds a temporary channel is kept after its last client left.
    std::int64_t channel_delete_delay = -1;
    /// The channel takes any number of clients.
    bool channel_flag_maxclients_unlimited = false;
    /// The channel and its subchannels take any number of clients.
    bool channel_flag_maxfamilyclients_unlimited = false;
    /// The limit of the channel family is the parent channel's.
    bool channel_flag_maxfamilyclients_inherited = false;
    /// The directory of the channel's files on the server.
    std::string channel_filepath;
    /// The talk power a client needs to speak in the channel.
    std::int64_t channel_needed_talk_power = -1;
    /// The channel is silenced (see TServerInfoResponse::virtualserver_min_clients_in_channel_before_forced_silence).
    bool channel_forced_silence = false;
    /// How the name is pronounced, for text to speech.
    std::string channel_name_phonetic;
    /// The channel's icon (the icon file's CRC32; 0 for none).
    std::int64_t channel_icon_id = -1;
    /// The channel is marked private.
    bool channel_flag_private = false;
    /// Seconds since the last client left the channel; -1 while clients are in it (and when not in the reply).
    std::int64_t seconds_empty = -1;
};

}  // namespace quorin
