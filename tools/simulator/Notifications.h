#pragma once

#include <string>
#include <string_view>

#include "Population.h"
#include "QueryText.h"

// The notification lines of client events, with the keys in the order real servers write them.
// Each line ends with the line end.
namespace quorin::sim {

// " invokerid=.. invokername=.. invokeruid=.."
void AppendInvoker(std::string& out, const Client& invoker);

// notifycliententerview cfid=0 ctid=.. reasonid=0 clid=.. client_unique_identifier=.. ...
// (TS6 adds client_is_streaming after client_is_recording)
std::string EnterViewLine(const Client& client, Dialect dialect = Dialect::kTs3);

// notifyclientleftview cfid=.. ctid=0 reasonid=.. [invokerid invokername invokeruid] reasonmsg=.. clid=..
std::string LeftViewLine(int cfid, int reasonid, std::string_view reasonmsg, const Client* invoker, int clid);

// notifyclientmoved ctid=.. reasonid=.. [invokerid invokername invokeruid] [reasonmsg=..] clid=..
// (reasonmsg only for a channel kick, reasonid 4)
// Clients and what the server keeps: a client banned (reasonid=6), with the ban's seconds after the
// reason: notifyclientleftview cfid=.. ctid=0 reasonid=6 invokerid.. reasonmsg=.. bantime=.. clid=..
std::string BanLeftViewLine(int cfid, const Client& invoker, std::string_view reasonmsg, long long bantime, int clid);

std::string MovedLine(int ctid, int reasonid, const Client* invoker, std::string_view reasonmsg, int clid);

// notifytextmessage targetmode=.. msg=.. [target=..] invokerid=.. invokername=.. invokeruid=..
// (target only with targetmode 1, a private message)
// notifybanupdate op=add|del banid=.. ip=.. ... (TS6, to sessions registered for event=bans)
std::string BanUpdateLine(std::string_view op, int banid, std::string_view ip, long long created,
                          long long durationSeconds, std::string_view reason);

std::string TextMessageLine(int targetmode, std::string_view message, int target, const Client& invoker);

}  // namespace quorin::sim
