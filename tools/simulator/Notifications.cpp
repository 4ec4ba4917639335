/*
 * Builds the text lines that report events of clients and bans. Each line builder starts a string
 * with the event's name, appends its keys one after another and closes with kLineEnd, so its
 * caller gets one finished line. The functions share no state and only read the Client they are
 * given. The order of the AppendPair calls is the order of the keys in the line, so moving a call
 * changes the protocol text. Where a Client caused the event, AppendInvoker writes the invoker
 * keys at that point.
 */
#include "Notifications.h"

#include "QueryText.h"

namespace quorin::sim {

// Adds to a line already begun, so the place of the call decides where the invoker keys stand:
// before reasonmsg when a client leaves, after msg in a text message.
void AppendInvoker(std::string& out, const Client& invoker) {
    AppendPair(out, "invokerid", invoker.clid);
    AppendPair(out, "invokername", invoker.nickname);
    AppendPair(out, "invokeruid", invoker.uniqueIdentifier);
}

std::string EnterViewLine(const Client& client, Dialect dialect) {
    std::string line = "notifycliententerview";
    // An entering client comes from no channel, so cfid is 0 and only ctid names one, the channel
    // it is in now.
    AppendPair(line, "cfid", 0);
    AppendPair(line, "ctid", client.cid);
    AppendPair(line, "reasonid", 0);
    AppendPair(line, "clid", client.clid);
    AppendPair(line, "client_unique_identifier", client.uniqueIdentifier);
    AppendPair(line, "client_nickname", client.nickname);
    AppendPair(line, "client_input_muted", client.inputMuted);
    AppendPair(line, "client_output_muted", client.outputMuted);
    AppendPair(line, "client_outputonly_muted", 0);
    AppendPair(line, "client_input_hardware", client.inputHardware);
    AppendPair(line, "client_output_hardware", client.outputHardware);
    // This key and several below get a fixed empty text, 0 or 75 whatever the client is; they are
    // written all the same so that the set of keys stays complete.
    AppendPair(line, "client_meta_data", "");
    AppendPair(line, "client_is_recording", client.isRecording);
    if (dialect == Dialect::kTs6) AppendPair(line, "client_is_streaming", 0);
    AppendPair(line, "client_database_id", client.databaseId);
    AppendPair(line, "client_channel_group_id", client.channelGroupId);
    AppendPair(line, "client_servergroups", client.serverGroups);
    AppendPair(line, "client_away", client.away);
    AppendPair(line, "client_away_message", client.awayMessage);
    AppendPair(line, "client_type", client.type);
    AppendPair(line, "client_flag_avatar", "");
    AppendPair(line, "client_talk_power", client.talkPower);
    AppendPair(line, "client_talk_request", 0);
    AppendPair(line, "client_talk_request_msg", "");
    AppendPair(line, "client_description", "");
    AppendPair(line, "client_is_talker", client.isTalker);
    AppendPair(line, "client_is_priority_speaker", client.isPrioritySpeaker);
    AppendPair(line, "client_unread_messages", 0);
    AppendPair(line, "client_nickname_phonetic", "");
    AppendPair(line, "client_needed_serverquery_view_power", 75);
    AppendPair(line, "client_icon_id", client.iconId);
    AppendPair(line, "client_is_channel_commander", client.isChannelCommander);
    AppendPair(line, "client_country", client.country);
    // An inherited id of 0 means none is set, and the client's own channel stands in: with 0 and
    // cid 5 the line says 5, with 3 and cid 5 it says 3.
    int inherited = client.channelGroupInheritedChannelId != 0 ? client.channelGroupInheritedChannelId : client.cid;
    AppendPair(line, "client_channel_group_inherited_channel_id", inherited);
    AppendPair(line, "client_badges", client.badges);
    line += kLineEnd;
    return line;
}

std::string LeftViewLine(int cfid, int reasonid, std::string_view reasonmsg, const Client* invoker, int clid) {
    std::string line = "notifyclientleftview";
    AppendPair(line, "cfid", cfid);
    AppendPair(line, "ctid", 0);
    AppendPair(line, "reasonid", reasonid);
    // With a null invoker the three keys are left out altogether, not written empty.
    if (invoker != nullptr) AppendInvoker(line, *invoker);
    AppendPair(line, "reasonmsg", reasonmsg);
    AppendPair(line, "clid", clid);
    line += kLineEnd;
    return line;
}

std::string BanLeftViewLine(int cfid, const Client& invoker, std::string_view reasonmsg, long long bantime, int clid) {
    std::string line = "notifyclientleftview";
    AppendPair(line, "cfid", cfid);
    AppendPair(line, "ctid", 0);
    // The reason is fixed for a ban, and invoker is a reference because this form of the line
    // cannot do without one.
    AppendPair(line, "reasonid", 6);
    AppendInvoker(line, invoker);
    AppendPair(line, "reasonmsg", reasonmsg);
    AppendPair(line, "bantime", bantime);
    AppendPair(line, "clid", clid);
    line += kLineEnd;
    return line;
}

std::string MovedLine(int ctid, int reasonid, const Client* invoker, std::string_view reasonmsg, int clid) {
    std::string line = "notifyclientmoved";
    AppendPair(line, "ctid", ctid);
    AppendPair(line, "reasonid", reasonid);
    if (invoker != nullptr) AppendInvoker(line, *invoker);
    // A reasonmsg passed with another reasonid is dropped, while LeftViewLine writes its own for
    // each reason, even when it is empty.
    if (reasonid == 4) AppendPair(line, "reasonmsg", reasonmsg);
    AppendPair(line, "clid", clid);
    line += kLineEnd;
    return line;
}

std::string BanUpdateLine(std::string_view op, int banid, std::string_view ip, long long created,
                          long long durationSeconds, std::string_view reason) {
    std::string line = "notifybanupdate";
    AppendPair(line, "op", op);
    AppendPair(line, "banid", banid);
    AppendPair(line, "ip", ip);
    AppendPair(line, "name", "");
    AppendPair(line, "uid", "");
    AppendPair(line, "mytsid", "");
    AppendPair(line, "lastnickname", "");
    AppendPair(line, "created", created);
    AppendPair(line, "duration", durationSeconds);
    // The invoker is fixed text here and not a Client, and invokercldbid takes the place of
    // invokerid, so AppendInvoker does not fit.
    AppendPair(line, "invokername", "Server");
    AppendPair(line, "invokercldbid", 0);
    AppendPair(line, "invokeruid", "");
    AppendPair(line, "reason", reason);
    AppendPair(line, "enforcements", 0);
    line += kLineEnd;
    return line;
}

std::string TextMessageLine(int targetmode, std::string_view message, int target, const Client& invoker) {
    std::string line = "notifytextmessage";
    AppendPair(line, "targetmode", targetmode);
    AppendPair(line, "msg", message);
    // With another targetmode the target argument is ignored.
    if (targetmode == 1) AppendPair(line, "target", target);
    AppendInvoker(line, invoker);
    line += kLineEnd;
    return line;
}

}  // namespace quorin::sim
