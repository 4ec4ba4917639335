/*
 * Holds the replies to channel commands as plain data, without methods or checks. The list and
 * find records keep one array per field, and the same index in each filled array stands for the
 * same channel. The info record describes a single channel, and its start values show which
 * numbers have not been written.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the channel commands.
namespace quorin {

// One element per channel. The arrays marked with an option are filled only when it was asked
// for; otherwise they keep their content.
struct TChannelListResponse {
    std::vector<std::int64_t> cid;
    std::vector<std::int64_t> pid;
    std::vector<std::int64_t> channel_order;
    std::vector<std::string> channel_name;
    // A record used again without the option keeps its old column: after three channels with
    // topics and then five without, this array still has three elements beside five in cid. A
    // fresh record avoids mixing the two replies.
    std::vector<std::string> channel_topic;               // -topic
    std::vector<bool> channel_flag_default;               // -flags
    std::vector<bool> channel_flag_password;              // -flags
    std::vector<bool> channel_flag_permanent;             // -flags
    std::vector<bool> channel_flag_semi_permanent;        // -flags
    std::vector<std::uint8_t> channel_codec;              // -voice
    std::vector<std::uint8_t> channel_codec_quality;      // -voice
    std::vector<std::int64_t> channel_needed_talk_power;  // -voice
    std::vector<std::int64_t> channel_icon_id;            // -icon
    std::vector<std::int64_t> seconds_empty;              // -secondsempty
    std::vector<std::int64_t> total_clients_family;       // -limits
    std::vector<std::int64_t> channel_maxclients;         // -limits
    std::vector<std::int64_t> channel_maxfamilyclients;   // -limits
    // No option is marked for this array or the next, so they belong with the first four, not with
    // the optional ones above.
    std::vector<std::int64_t> total_clients;
    std::vector<std::int64_t> channel_needed_subscribe_power;
};

struct TChannelFindResponse {
    std::vector<std::int64_t> cid;
    std::vector<std::string> channelname;
};

// The record has no cid, so the caller must remember which channel it asked about.
struct TChannelInfoResponse {
    std::int64_t pid = -1;
    std::string channel_name;
    std::string channel_topic;
    std::string channel_description;
    std::string channel_password;
    // An unsigned byte cannot hold -1, so its largest value, 255, is the start value instead.
    std::uint8_t channel_codec = 255;
    std::uint8_t channel_codec_quality = 255;
    std::int64_t channel_maxclients = -1;
    std::int64_t channel_maxfamilyclients = -1;
    std::int64_t channel_order = -1;
    // The flags start as false, so one that was not written cannot be told from one that is off.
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
