#include <initializer_list>

#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/ChannelRecords.h"

namespace quorin {
namespace {

// The options of "channellist", one bit each, in the order of the method's parameters.
enum TChannelListOption : unsigned {
    // Single bits, so that several options fit in one mask: topic with icon is 1 + 16 = 17. A new
    // option needs the next free bit here and its flag at the same place in the list that
    // ChannelList gives to OptionBits.
    Topic = 1u << 0,
    Flags = 1u << 1,
    Voice = 1u << 2,
    Limits = 1u << 3,
    Icon = 1u << 4,
    SecondsEmpty = 1u << 5,
};

using L = TChannelListResponse;
// An entry with a name in braces belongs to that option of the request; the six entries without
// one are tied to none. total_clients_family goes with the limits option, although total_clients
// needs no option.
const TArrayTable<L> ChannelListFields = {
    ArrayField("cid", &L::cid),
    ArrayField("pid", &L::pid),
    ArrayField("channel_order", &L::channel_order),
    ArrayField("channel_name", &L::channel_name),
    ArrayField("channel_topic", &L::channel_topic, {Topic}),
    ArrayField("channel_flag_default", &L::channel_flag_default, {Flags}),
    ArrayField("channel_flag_password", &L::channel_flag_password, {Flags}),
    ArrayField("channel_flag_permanent", &L::channel_flag_permanent, {Flags}),
    ArrayField("channel_flag_semi_permanent", &L::channel_flag_semi_permanent, {Flags}),
    ArrayField("channel_codec", &L::channel_codec, {Voice}),
    ArrayField("channel_codec_quality", &L::channel_codec_quality, {Voice}),
    ArrayField("channel_needed_talk_power", &L::channel_needed_talk_power, {Voice}),
    ArrayField("channel_icon_id", &L::channel_icon_id, {Icon}),
    ArrayField("seconds_empty", &L::seconds_empty, {SecondsEmpty}),
    ArrayField("total_clients_family", &L::total_clients_family, {Limits}),
    ArrayField("channel_maxclients", &L::channel_maxclients, {Limits}),
    ArrayField("channel_maxfamilyclients", &L::channel_maxfamilyclients, {Limits}),
    ArrayField("total_clients", &L::total_clients),
    ArrayField("channel_needed_subscribe_power", &L::channel_needed_subscribe_power),
};

// A text array read from `key`, or from `fallbackKey` in a row that lacks `key`.
template <class R>
TArrayField<R> ArrayFieldEither(std::string key, std::string fallbackKey, std::vector<std::string> R::*member) {
    TArrayField<R> field = ArrayField(std::move(key), member);
    // The field starts as a plain ArrayField that knows one key; the second key is set on this
    // local copy before it is returned, so fields built elsewhere are not affected.
    field.fallbackKey = std::move(fallbackKey);
    return field;
}

using F = TChannelFindResponse;
// The member is channelname whichever key supplied the text: a row with channel_name=Lobby and a
// row with channelname=Lobby both put Lobby there.
const TArrayTable<F> ChannelFindFields = {
    ArrayField("cid", &F::cid),
    // Servers answer with "channel_name", as in every other channel reply; a row that carries
    // "channelname" instead is read from that.
    ArrayFieldEither("channel_name", "channelname", &F::channelname),
};

using I = TChannelInfoResponse;
// No option bits here, because the channel id is all that channelinfo is asked with. The id itself
// is not among the keys, so a caller who needs it later has to keep the cid passed in.
const TFieldTable<I> ChannelInfoFields = {
    Field("pid", &I::pid),
    Field("channel_name", &I::channel_name),
    Field("channel_topic", &I::channel_topic),
    Field("channel_description", &I::channel_description),
    Field("channel_password", &I::channel_password),
    Field("channel_codec", &I::channel_codec),
    Field("channel_codec_quality", &I::channel_codec_quality),
    Field("channel_maxclients", &I::channel_maxclients),
    Field("channel_maxfamilyclients", &I::channel_maxfamilyclients),
    Field("channel_order", &I::channel_order),
    Field("channel_flag_permanent", &I::channel_flag_permanent),
    Field("channel_flag_semi_permanent", &I::channel_flag_semi_permanent),
    Field("channel_flag_default", &I::channel_flag_default),
    Field("channel_flag_password", &I::channel_flag_password),
    Field("channel_codec_latency_factor", &I::channel_codec_latency_factor),
    Field("channel_codec_is_unencrypted", &I::channel_codec_is_unencrypted),
    Field("channel_security_salt", &I::channel_security_salt),
    Field("channel_delete_delay", &I::channel_delete_delay),
    Field("channel_flag_maxclients_unlimited", &I::channel_flag_maxclients_unlimited),
    Field("channel_flag_maxfamilyclients_unlimited", &I::channel_flag_maxfamilyclients_unlimited),
    Field("channel_flag_maxfamilyclients_inherited", &I::channel_flag_maxfamilyclients_inherited),
    Field("channel_filepath", &I::channel_filepath),
    Field("channel_needed_talk_power", &I::channel_needed_talk_power),
    Field("channel_forced_silence", &I::channel_forced_silence),
    Field("channel_name_phonetic", &I::channel_name_phonetic),
    Field("channel_icon_id", &I::channel_icon_id),
    Field("channel_flag_private", &I::channel_flag_private),
    Field("seconds_empty", &I::seconds_empty),
};

}  // namespace

// "channellist" with the option words asked for.
void TQuorinTS3::ChannelList(bool topic, bool flags, bool voice, bool limits, bool icon, bool secondsempty,
                             TChannelListResponse& response) {
    const auto reply = Execute(Cmd("channellist")
                                   .Option("topic", topic)
                                   .Option("flags", flags)
                                   .Option("voice", voice)
                                   .Option("limits", limits)
                                   .Option("icon", icon)
                                   .Option("secondsempty", secondsempty));
    // The flags must stand in the order of the enum, since their place decides their bit. With
    // flags and limits set the mask is 2 + 8 = 10, which stands for the four Flags entries and the
    // three Limits entries. Two flags swapped here would no longer match the words sent above.
    ReadRows(DataLine(), response, ChannelListFields, OptionBits({topic, flags, voice, limits, icon, secondsempty}));
}

// "channelinfo"
void TQuorinTS3::ChannelInfo(std::int64_t cid, TChannelInfoResponse& response) {
    const auto reply = Execute(Cmd("channelinfo").Param("cid", cid));
    ReadFields(DataLine(), response, ChannelInfoFields);
}

// "channelfind"
void TQuorinTS3::ChannelFind(const std::string& pattern, TChannelFindResponse& response) {
    const auto reply = Execute(Cmd("channelfind").Param("pattern", pattern));
    // A pattern can match several channels, so the answer is read row by row, unlike that of
    // ChannelInfo, which asks for one id.
    ReadRows(DataLine(), response, ChannelFindFields);
}

// "channelmove"; an order of 0 or less is left to the server.
void TQuorinTS3::ChannelMove(std::int64_t cid, std::int64_t cpid, std::int64_t order) {
    // An order of 7 is sent along, while 0 or -1 leaves the key out, so 0 cannot be sent as an
    // explicit order. cpid is passed on whatever its value.
    const auto reply =
        Execute(Cmd("channelmove").Param("cid", cid).Param("cpid", cpid).ParamIf(order > 0, "order", order));
}

// The short forms go through the array form's virtual call, so that an override of it serves
// them too, and hand back the id it reads.
std::int64_t TQuorinTS3::ChannelCreate(const std::string& channel_name) {
    std::int64_t cid = -1;
    ChannelCreate(channel_name, std::vector<std::string>{}, std::vector<std::string>{}, cid);
    return cid;
}

std::int64_t TQuorinTS3::ChannelCreate(const std::string& channel_name, const std::string& key,
                                       const std::string& value) {
    std::int64_t cid = -1;
    ChannelCreate(channel_name, std::vector<std::string>{key}, std::vector<std::string>{value}, cid);
    return cid;
}

// "channelcreate" with one property pair per key; cid receives the new channel's id.
void TQuorinTS3::ChannelCreate(const std::string& channel_name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values, std::int64_t& cid) {
    const auto reply = Execute(Cmd("channelcreate").Param("channel_name", channel_name).Pairs(keys, values));
    // Assigned last, so if Execute throws, the caller's variable keeps the value it had.
    cid = ReadNumber(DataLine(), "cid");
}

// "channeldelete"
void TQuorinTS3::ChannelDelete(std::int64_t cid, bool force) {
    // force is a parameter and is passed on whether true or false, unlike the options of
    // channellist, whose words go out only when asked for.
    const auto reply = Execute(Cmd("channeldelete").Param("cid", cid).Param("force", force));
}

// "channeledit"
void TQuorinTS3::ChannelEdit(std::int64_t cid, const std::string& key, const std::string& value) {
    // Calls ExecuteWithParams directly instead of the vector form below, so a change made in that
    // form does not reach this one. The short forms of ChannelCreate do pass through their array
    // form.
    ExecuteWithParams(Cmd("channeledit").Param("cid", cid).Text(), std::vector<std::string>{key},
                      std::vector<std::string>{value});
}

// Text() gives the command as begun so far, with the cid in it, and ExecuteWithParams receives the
// properties separately. Nothing is read back into the caller's variables.
void TQuorinTS3::ChannelEdit(std::int64_t cid, const std::vector<std::string>& keys,
                             const std::vector<std::string>& values) {
    ExecuteWithParams(Cmd("channeledit").Param("cid", cid).Text(), keys, values);
}

}  // namespace quorin
