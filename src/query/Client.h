#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CommandFloor.h"
#include "ConnectMode.h"
#include "FileTransfer.h"
#include "FloodPacer.h"
#include "SessionMemory.h"
#include "StopSignal.h"
#include "protocol/CommandLine.h"
#include "protocol/Defaults.h"
#include "protocol/Errors.h"
#include "protocol/Messages.h"
#include "protocol/Numbers.h"
#include "protocol/ReplyFramer.h"
#include "records/Enums.h"
#include "records/Options.h"
#include "records/RecordTypes.h"
#include "transport/ByteStream.h"
#include "transport/TrafficLog.h"

namespace quorin {

// A client of a TeamSpeak 3 server's query interface. One object owns one connection, sends one
// command line at a time and leaves each complete reply in ReplyLines. Every query command is a
// virtual method that builds its line, waits for the reply, raises TTS3Error for an error reply
// and fills its response record. Beside each such method stands a non-virtual form that takes
// the same arguments but the record and returns it (or the new id), and the list commands take
// their option words as a struct too (records/Options.h); these call the virtual form, so that an
// override of it serves them as well. Commands may come from any number of threads: each command
// method runs whole (line out, reply in, record filled) before another thread's command starts.
class TQuorinTS3 : public TLineFormat {
public:
    // Connects at once (raises TConnectError when that fails). With `log` every byte sent and
    // received is written to "QuorinTS3.log" beside the executable, secrets masked (as with
    // TTrafficLogTarget::FromFlag(log)).
    TQuorinTS3(const std::string& host, std::uint16_t port, bool log);
    // Takes another transport in place of TCP; connects it.
    TQuorinTS3(std::unique_ptr<TByteStream> connection, bool log);
    // As the two above, with the traffic log written where `log` says: a file of the caller's
    // choice, a sink, or both (see TTrafficLogTarget); raises TFileError when the file cannot be
    // opened.
    TQuorinTS3(const std::string& host, std::uint16_t port, TTrafficLogTarget log);
    TQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log);
    virtual ~TQuorinTS3();

protected:
    // As the one above; with TConnectMode::InBackground it leaves the connecting to the subclass.
    TQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log, TConnectMode mode);

public:
    TQuorinTS3(const TQuorinTS3&) = delete;
    TQuorinTS3& operator=(const TQuorinTS3&) = delete;

    // The server's kind as its greeting told: "ts3" (a TeamSpeak 3 server), "ts6" (TeamSpeak 6), or
    // "" while the greeting has not been read (it is read with the first reply). Safe to call
    // from any thread.
    std::string Dialect() const;

    // The lines of the last complete reply, its error line last.
    std::vector<std::string> ReplyLines;
    // The first word of the last command line sent.
    std::string LastCommand;
    // Read time-out in ms that the snapshot commands switch to on request; 0 or less: no limit.
    std::int32_t LongTimeout = 0;
    // The longest a whole reply may take, in ms from the end of its command's write, however
    // steadily its bytes (or, on the threaded client, notifications) keep coming; never shorter
    // than the reply time-out. 0 or less, or a reply time-out without limit: no deadline.
    std::int32_t ReplyDeadline = 4 * DefaultReplyTimeoutMs;
    // Name the missing permission of a permission error by asking the server.
    bool ResolvePermNames = true;
    // Take the error "database empty result set" (1281) as success.
    bool IgnoreEmptyResult = false;
    // Cursor shown while a reply is awaited; 0 leaves the cursor alone.
    std::int16_t WaitCursor = 0;
    // The largest reply accepted, in bytes; a larger one raises TReplyTooLargeError and leaves
    // the connection unusable, since the rest of the stream can no longer be framed.
    std::size_t MaxReplyBytes = DefaultMaxReplyBytes;
    // Sets the host application's cursor (0 = default); does nothing unless set.
    std::function<void(std::int16_t cursor)> SetScreenCursor;
    // How the client keeps within the server's flood limit; see TFloodControl. Read with each
    // command sent.
    TFloodControl FloodControl;
    // Real servers close a query session after about 300 s without a command (notifications
    // received do not count). KeepAlive sends "whoami" once this many ms have passed since the
    // last command; 0 or less: never. The threaded client does so on its own; the owner of a
    // TQuorinTS3 calls KeepAlive often enough, from its event loop say.
    std::atomic<std::int32_t> KeepAliveInterval{240000};

    // Sends "whoami" when KeepAliveInterval has passed since the last command, without waiting:
    // its reply is dropped when it comes and ReplyLines keeps the last caller's reply.
    virtual void KeepAlive();
    // Connects the same transport anew and builds the session again: the login, the selected
    // virtual server, the nickname set through clientupdate, every registration for
    // notifications, in that order. A line the server refuses raises as itself (TTS3Error) and
    // leaves the client disconnected.
    virtual void Reconnect();
    // The registrations for notifications that the server accepted and that a reconnect renews.
    std::vector<TNotifyRegistration> Registrations() const;

    // Wire codec
    std::string Escape(const std::string& value) const override;
    virtual std::string Unescape(const std::string& value) const;
    // " key=value" with the value escaped.
    std::string FormatParam(const std::string& key, const std::string& value) const override;
    virtual std::string DecodeUTF8(const std::string& bytes) const;

    // Reply access. The one-argument getters read the whole data line.
    virtual std::string LastDataLine() const;
    std::vector<std::string> SplitRows(const std::string& line) const;
    virtual std::string GetString(const std::string& key, const std::string& line) const;
    virtual std::string GetString(const std::string& key) const;
    virtual std::int64_t GetInt64(const std::string& key, const std::string& line) const;
    virtual std::int64_t GetInt64(const std::string& key) const;
    virtual std::int64_t GetUInt64(const std::string& key, const std::string& line) const;
    virtual std::int64_t GetUInt64(const std::string& key) const;
    virtual double GetFloat(const std::string& key, const std::string& line) const;
    virtual double GetFloat(const std::string& key) const;

    // Round trip. Raises TConnectionError when the connection is not open, TArgumentError for a
    // command holding a raw CR or LF (nothing is sent then), TTimeoutError when the reply does not
    // come within the read time-out.
    // With FloodControl enabled, a line the server refuses for flooding (524) is sent again after
    // the time the server names, up to FloodControl.maxRetries times; from the first refusal on
    // every line is paced. A success of a line that builds the session (login, use, clientupdate
    // of the nickname, servernotifyregister, ...) is remembered for Reconnect. Other threads'
    // commands wait while it runs; ReplyLines then holds its reply until the next command of any
    // thread (the command methods read their reply before another thread's command starts).
    virtual void SendCommand(const std::string& command, bool waitForReply, bool appendLineEnd);
    // Puts a bare line end on the wire without waiting.
    virtual void SendEmptyLine();
    // The time one read may wait for the next bytes; 0 or less: no limit.
    virtual void SetReadTimeout(std::int32_t milliseconds);

    // Reply checks
    virtual void CheckError(TError& error);
    virtual void CheckFtInitError(TFtInitError& error);
    // " (name?)" for a permission id of the built-in table, else "".
    static std::string GuessPermName(std::int64_t id);

    // Generic property edit: the command text followed by one pair per key.
    virtual void ExecuteWithParams(const std::string& command, const std::string& key, const std::string& value);
    virtual void ExecuteWithParams(const std::string& command, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& values);
    // Reads the rows of a permission list reply.
    virtual void ReadPermList(bool permsid, TGenericPermListResponse& response);

    // Session and instance
    virtual void Quit();
    virtual void Login(const std::string& client_login_name, const std::string& client_login_password);
    virtual void Logout();
    virtual void Version(TVersionResponse& response);
    // Returns the record that Version(response) fills.
    TVersionResponse Version();
    virtual void HostInfo(THostInfoResponse& response);
    // Returns the record that HostInfo(response) fills.
    THostInfoResponse HostInfo();
    virtual void InstanceInfo(TInstanceInfoResponse& response);
    // Returns the record that InstanceInfo(response) fills.
    TInstanceInfoResponse InstanceInfo();
    virtual void InstanceEdit(const std::string& key, const std::string& value);
    virtual void InstanceEdit(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    virtual void BindingList(TBindingListResponse& response);
    // Returns the record that BindingList(response) fills.
    TBindingListResponse BindingList();
    virtual void Use(std::int64_t sid, bool virtualOption);
    virtual void Use(std::uint16_t port, bool virtualOption);
    // Selects virtual server `sid`: a plain int is a server id (Use(1)); the port form takes a
    // std::uint16_t.
    void Use(int sid, bool virtualOption = false);
    virtual void WhoAmI(TWhoAmIResponse& response);
    // Returns the record that WhoAmI(response) fills.
    TWhoAmIResponse WhoAmI();

    // Virtual servers
    virtual void ServerList(bool uid, bool all, bool short_, bool onlyoffline, TServerListResponse& response);
    // Returns the record that ServerList(uid, all, short_, onlyoffline, response) fills.
    TServerListResponse ServerList(bool uid, bool all, bool short_, bool onlyoffline);
    // "serverlist" with the options set in `options`; the record returned or filled.
    TServerListResponse ServerList(const TServerListOptions& options = {});
    void ServerList(const TServerListOptions& options, TServerListResponse& response);
    virtual void ServerIDGetByPort(std::int32_t virtualserver_port, TServerIDGetByPortResponse& response);
    // Returns the record that ServerIDGetByPort(virtualserver_port, response) fills.
    TServerIDGetByPortResponse ServerIDGetByPort(std::int32_t virtualserver_port);
    virtual void ServerDelete(std::int32_t sid);
    virtual void ServerCreate(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                              TServerCreateResponse& response);
    // Returns the record that ServerCreate(keys, values, response) fills.
    TServerCreateResponse ServerCreate(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    virtual void ServerStart(std::int32_t sid);
    virtual void ServerStop(std::int32_t sid);
    virtual void ServerProcessStop();
    virtual void ServerInfo(TServerInfoResponse& response);
    virtual void ServerInfo(TServerInfoWarnKickResponse& response);
    virtual void ServerInfo(TServerInfoStopResponse& response);
    virtual void ServerInfo(TServerInfoBlockResponse& response);
    // Returns the full record of ServerInfo(response) (TServerInfoResponse).
    TServerInfoResponse ServerInfo();
    virtual void ServerRequestConnectionInfo(TServerRequestConnectionInfoResponse& response);
    // Returns the record that ServerRequestConnectionInfo(response) fills.
    TServerRequestConnectionInfoResponse ServerRequestConnectionInfo();
    virtual void ServerTempPasswordAdd(const std::string& pw, const std::string& desc, std::int64_t duration,
                                       std::int64_t tcid, const std::string& tcpw);
    virtual void ServerTempPasswordDel(const std::string& pw);
    virtual void ServerTempPasswordList(TServerTempPasswordListResponse& response);
    // Returns the record that ServerTempPasswordList(response) fills.
    TServerTempPasswordListResponse ServerTempPasswordList();
    virtual void ServerEdit(const std::string& key, const std::string& value);
    virtual void ServerEdit(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    virtual void ServerSnapshotCreate(bool useLongTimeout, std::string& snapshot);
    // Returns the snapshot that ServerSnapshotCreate(useLongTimeout, snapshot) reads.
    std::string ServerSnapshotCreate(bool useLongTimeout);
    virtual void ServerSnapshotDeploy(const std::string& snapshot, bool useLongTimeout);

    // Server groups
    virtual void ServerGroupList(TServerGroupListResponse& response);
    // Returns the record that ServerGroupList(response) fills.
    TServerGroupListResponse ServerGroupList();
    virtual void ServerGroupAdd(const std::string& name, std::uint8_t type, std::int64_t& sgid);
    // Returns the new sgid that ServerGroupAdd(name, type, sgid) reads.
    std::int64_t ServerGroupAdd(const std::string& name, std::uint8_t type);
    // ServerGroupAdd with the group type named; the same line.
    void ServerGroupAdd(const std::string& name, TGroupType type, std::int64_t& sgid);
    // ServerGroupAdd with the group type named; returns the new group's sgid (-1 when the reply
    // names none).
    std::int64_t ServerGroupAdd(const std::string& name, TGroupType type);
    virtual void ServerGroupDel(std::int64_t sgid, bool force);
    virtual void ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, std::uint8_t type,
                                 std::int64_t& sgid);
    // Returns the new sgid that ServerGroupCopy(ssgid, tsgid, name, type, sgid) reads.
    std::int64_t ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, std::uint8_t type);
    // ServerGroupCopy with the group type named; the same line.
    void ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, TGroupType type,
                         std::int64_t& sgid);
    // ServerGroupCopy with the group type named; returns the sgid of the reply (the new group's;
    // -1 when the reply names none).
    std::int64_t ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, TGroupType type);
    virtual void ServerGroupRename(std::int64_t sgid, const std::string& name);
    virtual void ServerGroupAddClient(std::int64_t sgid, std::int64_t cldbid);
    virtual void ServerGroupDelClient(std::int64_t sgid, std::int64_t cldbid);
    virtual void ServerGroupClientList(std::int64_t sgid, bool names, TServerGroupClientListResponse& response);
    // Returns the record that ServerGroupClientList(sgid, names, response) fills.
    TServerGroupClientListResponse ServerGroupClientList(std::int64_t sgid, bool names);
    virtual void ServerGroupsByClientID(std::int64_t cldbid, TServerGroupsByClientIDResponse& response);
    // Returns the record that ServerGroupsByClientID(cldbid, response) fills.
    TServerGroupsByClientIDResponse ServerGroupsByClientID(std::int64_t cldbid);

    // Channels
    virtual void ChannelList(bool topic, bool flags, bool voice, bool limits, bool icon, bool secondsempty,
                             TChannelListResponse& response);
    // Returns the record that ChannelList(topic, flags, voice, limits, icon, secondsempty, response) fills.
    TChannelListResponse ChannelList(bool topic, bool flags, bool voice, bool limits, bool icon, bool secondsempty);
    // "channellist" with the options set in `options`; the record returned or filled.
    TChannelListResponse ChannelList(const TChannelListOptions& options = {});
    void ChannelList(const TChannelListOptions& options, TChannelListResponse& response);
    virtual void ChannelInfo(std::int64_t cid, TChannelInfoResponse& response);
    // Returns the record that ChannelInfo(cid, response) fills.
    TChannelInfoResponse ChannelInfo(std::int64_t cid);
    virtual void ChannelFind(const std::string& pattern, TChannelFindResponse& response);
    // Returns the record that ChannelFind(pattern, response) fills.
    TChannelFindResponse ChannelFind(const std::string& pattern);
    virtual void ChannelMove(std::int64_t cid, std::int64_t cpid, std::int64_t order);
    // "channelcreate"; returns the new channel's id (-1 when the reply names none).
    virtual std::int64_t ChannelCreate(const std::string& channel_name);
    virtual std::int64_t ChannelCreate(const std::string& channel_name, const std::string& key,
                                       const std::string& value);
    virtual void ChannelCreate(const std::string& channel_name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values, std::int64_t& cid);
    // Returns the new cid that ChannelCreate(channel_name, keys, values, cid) reads.
    std::int64_t ChannelCreate(const std::string& channel_name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values);
    virtual void ChannelDelete(std::int64_t cid, bool force);
    virtual void ChannelEdit(std::int64_t cid, const std::string& key, const std::string& value);
    virtual void ChannelEdit(std::int64_t cid, const std::vector<std::string>& keys,
                             const std::vector<std::string>& values);

    // Channel groups
    virtual void ChannelGroupList(TChannelGroupListResponse& response);
    // Returns the record that ChannelGroupList(response) fills.
    TChannelGroupListResponse ChannelGroupList();
    virtual void ChannelGroupAdd(const std::string& name, std::uint8_t type, std::int64_t& cgid);
    // Returns the new cgid that ChannelGroupAdd(name, type, cgid) reads.
    std::int64_t ChannelGroupAdd(const std::string& name, std::uint8_t type);
    // ChannelGroupAdd with the group type named; the same line.
    void ChannelGroupAdd(const std::string& name, TGroupType type, std::int64_t& cgid);
    // ChannelGroupAdd with the group type named; returns the new group's cgid (-1 when the reply
    // names none).
    std::int64_t ChannelGroupAdd(const std::string& name, TGroupType type);
    virtual void ChannelGroupDel(std::int64_t cgid, bool force);
    virtual void ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, std::uint8_t type,
                                  std::int64_t& cgid);
    // Returns the new cgid that ChannelGroupCopy(scgid, tcgid, name, type, cgid) reads.
    std::int64_t ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, std::uint8_t type);
    // ChannelGroupCopy with the group type named; the same line.
    void ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, TGroupType type,
                          std::int64_t& cgid);
    // ChannelGroupCopy with the group type named; returns the cgid of the reply (the new group's;
    // -1 when the reply names none).
    std::int64_t ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, TGroupType type);
    virtual void ChannelGroupRename(std::int64_t cgid, const std::string& name);
    virtual void ChannelGroupClientList(TChannelGroupClientListResponse& response);
    // Returns the record that ChannelGroupClientList(response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList();
    virtual void ChannelGroupClientList(std::int64_t cid, std::int64_t cgid, TChannelGroupClientListResponse& response);
    // Returns the record that ChannelGroupClientList(cid, cgid, response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList(std::int64_t cid, std::int64_t cgid);
    virtual void ChannelGroupClientList(std::int64_t cldbid, TChannelGroupClientListResponse& response);
    // Returns the record that ChannelGroupClientList(cldbid, response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList(std::int64_t cldbid);
    virtual void ChannelGroupClientList(std::int64_t cid, std::int64_t cldbid, std::int64_t cgid,
                                        TChannelGroupClientListResponse& response);
    // Returns the record that ChannelGroupClientList(cid, cldbid, cgid, response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList(std::int64_t cid, std::int64_t cldbid, std::int64_t cgid);
    virtual void SetClientChannelGroup(std::int64_t cgid, std::int64_t cid, std::int64_t cldbid);

    // Clients
    virtual void ClientList(bool uid, bool away, bool voice, bool times, bool groups, bool info, bool icon,
                            bool country, bool ip, bool badges, TClientListResponse& response);
    // Returns the record that ClientList(uid, away, voice, times, groups, info, icon, country, ip, badges, response)
    // fills.
    TClientListResponse ClientList(bool uid, bool away, bool voice, bool times, bool groups, bool info, bool icon,
                                   bool country, bool ip, bool badges);
    // "clientlist" with the options set in `options`; the record returned or filled.
    TClientListResponse ClientList(const TClientListOptions& options = {});
    void ClientList(const TClientListOptions& options, TClientListResponse& response);
    virtual void ClientInfo(std::int64_t clid, TClientInfoResponse& response);
    // Returns the record that ClientInfo(clid, response) fills.
    TClientInfoResponse ClientInfo(std::int64_t clid);
    virtual void ClientFind(const std::string& pattern, TClientFindResponse& response);
    // Returns the record that ClientFind(pattern, response) fills.
    TClientFindResponse ClientFind(const std::string& pattern);
    virtual void ClientEdit(std::int64_t clid, const std::string& key, const std::string& value);
    virtual void ClientEdit(std::int64_t clid, const std::vector<std::string>& keys,
                            const std::vector<std::string>& values);
    virtual void ClientDBList(std::int64_t start, std::int64_t duration, bool count, TClientDBListResponse& response);
    // Returns the record that ClientDBList(start, duration, count, response) fills.
    TClientDBListResponse ClientDBList(std::int64_t start, std::int64_t duration, bool count);
    virtual void ClientDBInfo(std::int64_t cldbid, TClientDBInfoResponse& response);
    // Returns the record that ClientDBInfo(cldbid, response) fills.
    TClientDBInfoResponse ClientDBInfo(std::int64_t cldbid);
    virtual void ClientDBFind(const std::string& pattern, bool uid, TClientDBFindResponse& response);
    // Returns the record that ClientDBFind(pattern, uid, response) fills.
    TClientDBFindResponse ClientDBFind(const std::string& pattern, bool uid);
    virtual void ClientDBEdit(std::int64_t cldbid, const std::string& key, const std::string& value);
    virtual void ClientDBEdit(std::int64_t cldbid, const std::vector<std::string>& keys,
                              const std::vector<std::string>& values);
    virtual void ClientDBDelete(std::int64_t cldbid);
    virtual void ClientGetIDs(const std::string& cluid, TClientGetIDsResponse& response);
    // Returns the record that ClientGetIDs(cluid, response) fills.
    TClientGetIDsResponse ClientGetIDs(const std::string& cluid);
    virtual void ClientGetDBIDFromUID(const std::string& cluid, TClientGetDBIDFromUIDResponse& response);
    // Returns the record that ClientGetDBIDFromUID(cluid, response) fills.
    TClientGetDBIDFromUIDResponse ClientGetDBIDFromUID(const std::string& cluid);
    virtual void ClientGetNameFromUID(const std::string& cluid, TClientGetNameFromUIDResponse& response);
    // Returns the record that ClientGetNameFromUID(cluid, response) fills.
    TClientGetNameFromUIDResponse ClientGetNameFromUID(const std::string& cluid);
    virtual void ClientGetNameFromDBID(std::int64_t cldbid, TClientGetNameFromDBIDResponse& response);
    // Returns the record that ClientGetNameFromDBID(cldbid, response) fills.
    TClientGetNameFromDBIDResponse ClientGetNameFromDBID(std::int64_t cldbid);
    virtual void ClientSetServerQueryLogin(const std::string& client_login_name,
                                           TClientSetServerQueryLoginResponse& response);
    // Returns the record that ClientSetServerQueryLogin(client_login_name, response) fills.
    TClientSetServerQueryLoginResponse ClientSetServerQueryLogin(const std::string& client_login_name);
    virtual void ClientUpdate(const std::string& key, const std::string& value);
    virtual void ClientUpdate(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    virtual void ClientMove(const std::vector<std::int64_t>& clid, std::int64_t cid, const std::string& cpw);
    virtual void ClientMove(std::int64_t clid, std::int64_t cid, const std::string& cpw);
    virtual void ClientKick(const std::vector<std::int64_t>& clid, std::uint8_t reasonid, const std::string& reasonmsg);
    // ClientKick of every client listed, out of its channel or off the server; the same line.
    void ClientKick(const std::vector<std::int64_t>& clid, TKickReason reason, const std::string& reasonmsg);
    virtual void ClientKick(std::int64_t clid, std::uint8_t reasonid, const std::string& reasonmsg);
    // ClientKick of one client, out of its channel or off the server; the same line.
    void ClientKick(std::int64_t clid, TKickReason reason, const std::string& reasonmsg);
    virtual void ClientPoke(std::int64_t clid, const std::string& msg);

    // Permission assignments
    virtual void ServerGroupPermList(std::int64_t sgid, bool permsid, TGenericPermListResponse& response);
    // Returns the record that ServerGroupPermList(sgid, permsid, response) fills.
    TGenericPermListResponse ServerGroupPermList(std::int64_t sgid, bool permsid);
    virtual void ServerGroupAddPerm(std::int64_t sgid, const std::vector<std::int64_t>& permid,
                                    const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                    const std::vector<bool>& permskip);
    virtual void ServerGroupAddPerm(std::int64_t sgid, const std::vector<std::string>& permsid,
                                    const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                    const std::vector<bool>& permskip);
    virtual void ServerGroupAddPerm(std::int64_t sgid, std::int64_t permid, std::int64_t permvalue, bool permnegated,
                                    bool permskip);
    virtual void ServerGroupAddPerm(std::int64_t sgid, const std::string& permsid, std::int64_t permvalue,
                                    bool permnegated, bool permskip);
    virtual void ServerGroupDelPerm(std::int64_t sgid, const std::vector<std::int64_t>& permid);
    virtual void ServerGroupDelPerm(std::int64_t sgid, const std::vector<std::string>& permsid);
    virtual void ServerGroupDelPerm(std::int64_t sgid, std::int64_t permid);
    virtual void ServerGroupDelPerm(std::int64_t sgid, const std::string& permsid);
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, const std::vector<std::int64_t>& permid,
                                        const std::vector<std::int64_t>& permvalue,
                                        const std::vector<bool>& permnegated, const std::vector<bool>& permskip);
    // ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::vector<std::int64_t>& permid,
                                const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                const std::vector<bool>& permskip);
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, const std::vector<std::string>& permsid,
                                        const std::vector<std::int64_t>& permvalue,
                                        const std::vector<bool>& permnegated, const std::vector<bool>& permskip);
    // ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::vector<std::string>& permsid,
                                const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                const std::vector<bool>& permskip);
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, std::int64_t permid, std::int64_t permvalue,
                                        bool permnegated, bool permskip);
    // ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, std::int64_t permid, std::int64_t permvalue,
                                bool permnegated, bool permskip);
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, const std::string& permsid, std::int64_t permvalue,
                                        bool permnegated, bool permskip);
    // ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::string& permsid, std::int64_t permvalue,
                                bool permnegated, bool permskip);
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, const std::vector<std::int64_t>& permid);
    // ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::vector<std::int64_t>& permid);
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, const std::vector<std::string>& permsid);
    // ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::vector<std::string>& permsid);
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, std::int64_t permid);
    // ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, std::int64_t permid);
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, const std::string& permsid);
    // ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::string& permsid);
    virtual void ChannelGroupAddPerm(std::int64_t cgid, const std::vector<std::int64_t>& permid,
                                     const std::vector<std::int64_t>& permvalue);
    virtual void ChannelGroupAddPerm(std::int64_t cgid, const std::vector<std::string>& permsid,
                                     const std::vector<std::int64_t>& permvalue);
    virtual void ChannelGroupAddPerm(std::int64_t cgid, std::int64_t permid, std::int64_t permvalue);
    virtual void ChannelGroupAddPerm(std::int64_t cgid, const std::string& permsid, std::int64_t permvalue);
    virtual void ChannelGroupPermList(std::int64_t cgid, bool permsid, TGenericPermListResponse& response);
    // Returns the record that ChannelGroupPermList(cgid, permsid, response) fills.
    TGenericPermListResponse ChannelGroupPermList(std::int64_t cgid, bool permsid);
    virtual void ChannelGroupDelPerm(std::int64_t cgid, const std::vector<std::int64_t>& permid);
    virtual void ChannelGroupDelPerm(std::int64_t cgid, const std::vector<std::string>& permsid);
    virtual void ChannelGroupDelPerm(std::int64_t cgid, std::int64_t permid);
    virtual void ChannelGroupDelPerm(std::int64_t cgid, const std::string& permsid);
    virtual void ChannelPermList(std::int64_t cid, bool permsid, TGenericPermListResponse& response);
    // Returns the record that ChannelPermList(cid, permsid, response) fills.
    TGenericPermListResponse ChannelPermList(std::int64_t cid, bool permsid);
    virtual void ChannelAddPerm(std::int64_t cid, const std::vector<std::int64_t>& permid,
                                const std::vector<std::int64_t>& permvalue);
    virtual void ChannelAddPerm(std::int64_t cid, const std::vector<std::string>& permsid,
                                const std::vector<std::int64_t>& permvalue);
    virtual void ChannelAddPerm(std::int64_t cid, std::int64_t permid, std::int64_t permvalue);
    virtual void ChannelAddPerm(std::int64_t cid, const std::string& permsid, std::int64_t permvalue);
    virtual void ChannelDelPerm(std::int64_t cid, const std::vector<std::int64_t>& permid);
    virtual void ChannelDelPerm(std::int64_t cid, const std::vector<std::string>& permsid);
    virtual void ChannelDelPerm(std::int64_t cid, std::int64_t permid);
    virtual void ChannelDelPerm(std::int64_t cid, const std::string& permsid);
    virtual void ClientPermList(std::int64_t cldbid, bool permsid, TGenericPermListResponse& response);
    // Returns the record that ClientPermList(cldbid, permsid, response) fills.
    TGenericPermListResponse ClientPermList(std::int64_t cldbid, bool permsid);
    virtual void ClientAddPerm(std::int64_t cldbid, const std::vector<std::int64_t>& permid,
                               const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permskip);
    virtual void ClientAddPerm(std::int64_t cldbid, const std::vector<std::string>& permsid,
                               const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permskip);
    virtual void ClientAddPerm(std::int64_t cldbid, std::int64_t permid, std::int64_t permvalue, bool permskip);
    virtual void ClientAddPerm(std::int64_t cldbid, const std::string& permsid, std::int64_t permvalue, bool permskip);
    virtual void ClientDelPerm(std::int64_t cldbid, const std::vector<std::int64_t>& permid);
    virtual void ClientDelPerm(std::int64_t cldbid, const std::vector<std::string>& permsid);
    virtual void ClientDelPerm(std::int64_t cldbid, std::int64_t permid);
    virtual void ClientDelPerm(std::int64_t cldbid, const std::string& permsid);
    virtual void ChannelClientPermList(std::int64_t cid, std::int64_t cldbid, bool permsid,
                                       TGenericPermListResponse& response);
    // Returns the record that ChannelClientPermList(cid, cldbid, permsid, response) fills.
    TGenericPermListResponse ChannelClientPermList(std::int64_t cid, std::int64_t cldbid, bool permsid);
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid,
                                      const std::vector<std::int64_t>& permvalue);
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid,
                                      const std::vector<std::int64_t>& permvalue);
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, std::int64_t permid,
                                      std::int64_t permvalue);
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const std::string& permsid,
                                      std::int64_t permvalue);
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid);
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid);
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, std::int64_t permid);
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const std::string& permsid);

    // Permission queries
    virtual void PermissionList(bool newFormat, TPermissionListResponse& response);
    // Returns the record that PermissionList(newFormat, response) fills.
    TPermissionListResponse PermissionList(bool newFormat);
    virtual void PermIDGetByName(const std::vector<std::string>& permsid, TPermIDGetByNameResponse& response);
    // Returns the record that PermIDGetByName(permsid, response) fills.
    TPermIDGetByNameResponse PermIDGetByName(const std::vector<std::string>& permsid);
    virtual void PermIDGetByName(const std::string& permsid, TPermIDGetByNameResponse& response);
    // Returns the record that PermIDGetByName(permsid, response) fills.
    TPermIDGetByNameResponse PermIDGetByName(const std::string& permsid);
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid,
                              TPermOverviewResponse& response);
    // Returns the record that PermOverview(cid, cldbid, permid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid);
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid,
                              TPermOverviewResponse& response);
    // Returns the record that PermOverview(cid, cldbid, permsid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid);
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, std::int64_t permid,
                              TPermOverviewResponse& response);
    // Returns the record that PermOverview(cid, cldbid, permid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, std::int64_t permid);
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, const std::string& permsid,
                              TPermOverviewResponse& response);
    // Returns the record that PermOverview(cid, cldbid, permsid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, const std::string& permsid);
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, TPermOverviewResponse& response);
    // Returns the record that PermOverview(cid, cldbid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid);
    virtual void PermFind(const std::vector<std::int64_t>& permid, TPermFindResponse& response);
    // Returns the record that PermFind(permid, response) fills.
    TPermFindResponse PermFind(const std::vector<std::int64_t>& permid);
    virtual void PermFind(const std::vector<std::string>& permsid, TPermFindResponse& response);
    // Returns the record that PermFind(permsid, response) fills.
    TPermFindResponse PermFind(const std::vector<std::string>& permsid);
    virtual void PermFind(std::int64_t permid, TPermFindResponse& response);
    // Returns the record that PermFind(permid, response) fills.
    TPermFindResponse PermFind(std::int64_t permid);
    virtual void PermFind(const std::string& permsid, TPermFindResponse& response);
    // Returns the record that PermFind(permsid, response) fills.
    TPermFindResponse PermFind(const std::string& permsid);
    virtual void PermReset(std::string& token);
    // Returns the token that PermReset(token) reads.
    std::string PermReset();

    // Permission lookup (also used by the error check)
    virtual void PermGet(std::int64_t permid, TPermGetResponse& response);
    // Returns the record that PermGet(permid, response) fills.
    TPermGetResponse PermGet(std::int64_t permid);
    virtual void PermGet(const std::string& permsid, TPermGetResponse& response);
    // Returns the record that PermGet(permsid, response) fills.
    TPermGetResponse PermGet(const std::string& permsid);

    // Text messages and server log
    virtual void SendTextMessage(std::uint8_t targetmode, std::int64_t target, const std::string& msg);
    // SendTextMessage with the target mode named: to the client `target`, or to the channel or
    // the server; the same line.
    void SendTextMessage(TTextMessageTarget targetmode, std::int64_t target, const std::string& msg);
    virtual void LogView(std::uint16_t limitcount, TLogViewResponse& response);
    // Returns the record that LogView(limitcount, response) fills.
    TLogViewResponse LogView(std::uint16_t limitcount);
    virtual void LogView(std::uint16_t limitcount, char16_t comparator, std::int64_t timestamp,
                         TLogViewResponse& response);
    // Returns the record that LogView(limitcount, comparator, timestamp, response) fills.
    TLogViewResponse LogView(std::uint16_t limitcount, char16_t comparator, std::int64_t timestamp);
    virtual void LogView(std::uint8_t lines, bool reverse, bool instance, std::int64_t begin_pos,
                         TLogView301Response& response);
    // Returns the record that LogView(lines, reverse, instance, begin_pos, response) fills.
    TLogView301Response LogView(std::uint8_t lines, bool reverse, bool instance, std::int64_t begin_pos);
    virtual void LogAdd(std::uint8_t loglevel, const std::string& logmsg);
    virtual void GM(const std::string& msg);

    // Privilege keys, offline messages, complaints and bans
    virtual void PrivilegeKeyList(TPrivelegeKeyListResponse& response);
    // Returns the record that PrivilegeKeyList(response) fills.
    TPrivelegeKeyListResponse PrivilegeKeyList();
    virtual void PrivilegeKeyAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                 const std::string& tokendescription, const std::string& tokencustomset,
                                 TPrivilegeKeyAddResponse& response);
    // Returns the record that PrivilegeKeyAdd(tokentype, tokenid1, tokenid2, tokendescription, tokencustomset,
    // response) fills.
    TPrivilegeKeyAddResponse PrivilegeKeyAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                             const std::string& tokendescription, const std::string& tokencustomset);
    // PrivilegeKeyAdd with the key's kind named: tokentype is 1 for TTokenType::ChannelGroup, else
    // 0; the same line.
    void PrivilegeKeyAdd(TTokenType tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                         const std::string& tokendescription, const std::string& tokencustomset,
                         TPrivilegeKeyAddResponse& response);
    virtual void PrivilegeKeyAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                 const std::string& tokencustomset, TPrivilegeKeyAddResponse& response);
    // Returns the record that PrivilegeKeyAdd(tokenid1, tokendescription, tokencustomset, response) fills.
    TPrivilegeKeyAddResponse PrivilegeKeyAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                             const std::string& tokencustomset);
    virtual void PrivilegeKeyDelete(const std::string& token);
    virtual void PrivilegeKeyUse(const std::string& token);
    virtual void MessageList(TMessageListResponse& response);
    // Returns the record that MessageList(response) fills.
    TMessageListResponse MessageList();
    virtual void MessageAdd(const std::string& cluid, const std::string& subject, const std::string& message);
    virtual void MessageDel(std::int64_t msgid);
    virtual void MessageGet(std::int64_t msgid, TMessageGetResponse& response);
    // Returns the record that MessageGet(msgid, response) fills.
    TMessageGetResponse MessageGet(std::int64_t msgid);
    virtual void MessageUpdateFlag(std::int64_t msgid, bool flag);
    virtual void ComplainList(TComplainListResponse& response);
    // Returns the record that ComplainList(response) fills.
    TComplainListResponse ComplainList();
    virtual void ComplainList(std::int64_t tcldbid, TComplainListResponse& response);
    // Returns the record that ComplainList(tcldbid, response) fills.
    TComplainListResponse ComplainList(std::int64_t tcldbid);
    virtual void ComplainAdd(std::int64_t tcldbid, const std::string& message);
    virtual void ComplainDelAll(std::int64_t tcldbid);
    virtual void ComplainDel(std::int64_t tcldbid, std::int64_t fcldbid);
    virtual void BanClient(std::int64_t clid, std::int64_t time, const std::string& banreason,
                           TBanClientResponse& response);
    // Returns the record that BanClient(clid, time, banreason, response) fills.
    TBanClientResponse BanClient(std::int64_t clid, std::int64_t time, const std::string& banreason);
    virtual void BanList(TBanListResponse& response);
    // Returns the record that BanList(response) fills.
    TBanListResponse BanList();
    virtual void BanAdd(const std::string& ip, const std::string& name, const std::string& uid, std::int64_t time,
                        const std::string& banreason, std::int64_t& banid);
    // Returns the new banid that BanAdd(ip, name, uid, time, banreason, banid) reads.
    std::int64_t BanAdd(const std::string& ip, const std::string& name, const std::string& uid, std::int64_t time,
                        const std::string& banreason);
    virtual void BanDel(std::int64_t banid);
    virtual void BanDelAll();
    virtual void TokenList(TPrivelegeKeyListResponse& response);
    // Returns the record that TokenList(response) fills.
    TPrivelegeKeyListResponse TokenList();
    virtual void TokenAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                          const std::string& tokendescription, const std::string& tokencustomset,
                          TPrivilegeKeyAddResponse& response);
    // Returns the record that TokenAdd(tokentype, tokenid1, tokenid2, tokendescription, tokencustomset, response)
    // fills.
    TPrivilegeKeyAddResponse TokenAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                      const std::string& tokendescription, const std::string& tokencustomset);
    // TokenAdd with the key's kind named, as PrivilegeKeyAdd; the same line.
    void TokenAdd(TTokenType tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                  const std::string& tokendescription, const std::string& tokencustomset,
                  TPrivilegeKeyAddResponse& response);
    virtual void TokenAdd(std::int64_t tokenid1, const std::string& tokendescription, const std::string& tokencustomset,
                          TPrivilegeKeyAddResponse& response);
    // Returns the record that TokenAdd(tokenid1, tokendescription, tokencustomset, response) fills.
    TPrivilegeKeyAddResponse TokenAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                      const std::string& tokencustomset);
    virtual void TokenDelete(const std::string& token);
    virtual void TokenUse(const std::string& token);

    // File transfer
    virtual void FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                              const std::string& cpw, std::int64_t size, bool overwrite, bool resume,
                              TFtInitUploadResponse& response);
    // Returns the record that FtInitUpload(clientftfid, name, cid, cpw, size, overwrite, resume, response) fills.
    TFtInitUploadResponse FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                       const std::string& cpw, std::int64_t size, bool overwrite, bool resume);
    virtual void FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid, std::int64_t size,
                              bool overwrite, bool resume, TFtInitUploadResponse& response);
    // Returns the record that FtInitUpload(clientftfid, name, cid, size, overwrite, resume, response) fills.
    TFtInitUploadResponse FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                       std::int64_t size, bool overwrite, bool resume);
    virtual void FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                const std::string& cpw, std::int64_t seekpos, TFtInitDownloadResponse& response);
    // Returns the record that FtInitDownload(clientftfid, name, cid, cpw, seekpos, response) fills.
    TFtInitDownloadResponse FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                           const std::string& cpw, std::int64_t seekpos);
    virtual void FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                std::int64_t seekpos, TFtInitDownloadResponse& response);
    // Returns the record that FtInitDownload(clientftfid, name, cid, seekpos, response) fills.
    TFtInitDownloadResponse FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                           std::int64_t seekpos);
    virtual void FtList(TFtListResponse& response);
    // Returns the record that FtList(response) fills.
    TFtListResponse FtList();
    virtual void FtGetFileList(std::int64_t cid, const std::string& cpw, const std::string& path,
                               TFtGetFileListResponse& response);
    // Returns the record that FtGetFileList(cid, cpw, path, response) fills.
    TFtGetFileListResponse FtGetFileList(std::int64_t cid, const std::string& cpw, const std::string& path);
    virtual void FtGetFileList(std::int64_t cid, const std::string& path, TFtGetFileListResponse& response);
    // Returns the record that FtGetFileList(cid, path, response) fills.
    TFtGetFileListResponse FtGetFileList(std::int64_t cid, const std::string& path);
    virtual void FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& cpw,
                               const std::vector<std::string>& name, TFtGetFileInfoResponse& response);
    // Returns the record that FtGetFileInfo(cid, cpw, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& cpw,
                                         const std::vector<std::string>& name);
    virtual void FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response);
    // Returns the record that FtGetFileInfo(cid, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& name);
    virtual void FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response);
    // Returns the record that FtGetFileInfo(cid, cpw, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::string& cpw,
                                         const std::vector<std::string>& name);
    virtual void FtGetFileInfo(std::int64_t cid, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response);
    // Returns the record that FtGetFileInfo(cid, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::vector<std::string>& name);
    virtual void FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::string& name,
                               TFtGetFileInfoResponse& response);
    // Returns the record that FtGetFileInfo(cid, cpw, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::string& name);
    virtual void FtGetFileInfo(std::int64_t cid, const std::string& name, TFtGetFileInfoResponse& response);
    // Returns the record that FtGetFileInfo(cid, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::string& name);
    virtual void FtStop(std::int64_t serverftfid, bool deleteFlag);
    virtual void FtDeleteFile(std::int64_t cid, const std::string& cpw, const std::vector<std::string>& name);
    virtual void FtDeleteFile(std::int64_t cid, const std::string& cpw, const std::string& name);
    virtual void FtDeleteFile(std::int64_t cid, const std::vector<std::string>& name);
    virtual void FtDeleteFile(std::int64_t cid, const std::string& name);
    virtual void FtCreateDir(std::int64_t cid, const std::string& cpw, const std::string& dirname);
    virtual void FtRenameFile(std::int64_t cid, const std::string& cpw, const std::string& oldname,
                              const std::string& newname);
    virtual void FtRenameFile(std::int64_t cid, const std::string& cpw, std::int64_t tcid, const std::string& tcpw,
                              const std::string& oldname, const std::string& newname);
    virtual void FtRenameFile(std::int64_t cid, const std::string& oldname, const std::string& newname);
    virtual void FtRenameFile(std::int64_t cid, std::int64_t tcid, const std::string& oldname,
                              const std::string& newname);

    /// Uploads the file `source` as `name` into channel `cid`'s files: ftinitupload through the
    /// normal command path, the bytes over a data connection of their own (in chunks, so memory
    /// stays small whatever the size), then ftgetfileinfo to check the size the server holds.
    /// With options.resume it continues the server's partial copy: the first `seekpos` bytes the
    /// server names are skipped. Other threads' commands may run meanwhile.
    /// @param cid the channel (0 with a name like "/icon_123" for the server's icons)
    /// @param name the server's path, e.g. "/file.txt" or "/dir/file"
    /// @param source the local file, read whole (its size is the file's size)
    /// @param options password, overwrite and resume, data host and port, time limit, progress
    /// @return the bytes sent this time, the file's size and the server's transfer id
    /// @throws TFileTransferError when the server refuses, the transfer is cancelled through
    ///         onProgress (the server's side is stopped with ftstop delete=0, its partial file
    ///         kept), the data connection fails or stalls, the source cannot be read, or the size
    ///         the server reports afterwards differs; the query connection's own failures raise
    ///         as for every command (TConnectionError, TTimeoutError)
    virtual TFileTransferResult UploadFile(std::int64_t cid, const std::string& name,
                                           const std::filesystem::path& source,
                                           const TFileTransferOptions& options = {});
    /// As above, from `data`, which holds the whole file of `size` bytes from its read position on.
    /// @param data the bytes; with options.resume its first `seekpos` bytes are skipped
    /// @param size the file's whole size
    /// @throws TFileTransferError as above, also when `data` ends before `size` bytes
    virtual TFileTransferResult UploadFile(std::int64_t cid, const std::string& name, std::istream& data,
                                           std::uint64_t size, const TFileTransferOptions& options = {});
    /// Downloads channel `cid`'s file `name` into the file `target`: ftinitdownload through the
    /// normal command path, the bytes over a data connection of their own, written as they come.
    /// Without options.resume the target is emptied once the server has accepted; with it the
    /// download continues from the bytes the target already holds. A download that fails leaves
    /// the target with the bytes it held plus those that arrived, never its full size, so that a
    /// resume continues it.
    /// @param target the local file, created if missing
    /// @return the bytes received this time, the file's size and the server's transfer id
    /// @throws TFileTransferError when the server refuses, the transfer is cancelled through
    ///         onProgress (ftstop delete=0), the data connection fails, stalls, ends early or
    ///         sends more than the file, or the target cannot be written; the query
    ///         connection's own failures raise as for every command
    virtual TFileTransferResult DownloadFile(std::int64_t cid, const std::string& name,
                                             const std::filesystem::path& target,
                                             const TFileTransferOptions& options = {});
    /// As above, into `sink`: from the file's start, or with options.resume from sink.tellp().
    /// The last byte is written only once the server has ended the data connection cleanly.
    /// @throws TFileTransferError as above, also when resuming and sink.tellp() fails
    virtual TFileTransferResult DownloadFile(std::int64_t cid, const std::string& name, std::ostream& sink,
                                             const TFileTransferOptions& options = {});

    // Notifications. Each success is noted in Registrations(), for the caller and for Reconnect.
    // "servernotifyregister event=<event>" (server, textserver, textchannel, textprivate,
    // tokenused; TeamSpeak 6 also bans).
    virtual void ServerNotifyRegister(const std::string& event);
    // "servernotifyregister event=<event> id=<id>"; for "channel" the channel's id, 0 for every
    // channel.
    virtual void ServerNotifyRegister(const std::string& event, std::int64_t id);
    // "servernotifyunregister": drops every registration.
    virtual void ServerNotifyUnregister();
    // "servernotifyunregister event=<event>": drops only that event's registrations on TeamSpeak 6;
    // TeamSpeak 3 ignores the event and drops every registration, and Registrations() follows
    // the server's dialect.
    virtual void ServerNotifyUnregister(const std::string& event);

    // Custom properties, plugin commands and the remaining commands
    virtual void CustomSearch(const std::string& ident, const std::string& pattern, TCustomSearchResponse& response);
    // Returns the record that CustomSearch(ident, pattern, response) fills.
    TCustomSearchResponse CustomSearch(const std::string& ident, const std::string& pattern);
    virtual void CustomInfo(std::int64_t cldbid, TCustomInfoResponse& response);
    // Returns the record that CustomInfo(cldbid, response) fills.
    TCustomInfoResponse CustomInfo(std::int64_t cldbid);
    virtual void PluginCmd(const std::string& name, const std::string& data, std::uint8_t targetmode);
    virtual void PluginCmd(const std::string& name, const std::string& data, std::int64_t target,
                           std::uint8_t targetmode);
    virtual void DummyConnectFailed();
    virtual void DummyConnectionLost();
    virtual void DummyNewIP();
    virtual void ConnectionInfoAutoUpdate();
    virtual void SetConnectionInfo();
    virtual void ClientSiteReport();
    virtual void VerifyServerPassword();
    virtual void VerifyChannelPassword();

protected:
    using Clock = std::chrono::steady_clock;

    // One line on the wire and, when waited for, its reply; SendCommand adds the flood retries.
    virtual void SendLine(const std::string& command, bool waitForReply, bool appendLineEnd);
    // Sends one line of the session being built again and returns its error line; raises when no
    // reply comes.
    virtual TError ReplayLine(const std::string& line);
    // Sends the remembered session's lines; the first refused one raises.
    void ReplaySession();
    // Waits for the next send slot of the flood pacing; false when the client is being
    // destroyed.
    bool AwaitSendSlot();
    // For a reply refused for flooding (524) with control enabled: paces from now on, and says
    // whether the line goes again after `retries` earlier retries.
    bool FloodRetryDue(const TError& reply, const TFloodControl& control, std::int32_t retries);
    // Waits the time a flood refusal names (FloodRetryDue has checked it against the cap); false
    // when the client is being destroyed or its connection has ended.
    bool AwaitFloodHint(const TError& refusal);
    // The wait before a refused line goes again; false when it was cut short because the client is
    // being destroyed (the threaded client: or its connection ended).
    virtual bool AwaitRetry(std::chrono::milliseconds wait);
    // Records that a line went out now (for the keepalive).
    void NoteSent() { LastSent = Clock::now().time_since_epoch().count(); }
    bool KeepAliveDue() const;
    // The whole reply's limit (ReplyDeadline) for a reply time-out of `replyTimeoutMs`, in ms;
    // negative: none.
    std::int32_t DeadlineFor(std::int32_t replyTimeoutMs) const;

    // Ends the use of the reply that a command method has read; a hook for subclasses, called
    // once per command method, on every way out, before the client is free for other threads.
    virtual void FinishReply() {}

    // The client's turn for one command method: taken before its line goes out, so that no other
    // thread's command comes between its line, its reply and the reading of the reply; ends with
    // FinishReply when the method returns or raises.
    class TReplyScope {
    public:
        explicit TReplyScope(TQuorinTS3& client) : client_(&client) {
            if (!client.Floor.Take())
                throw TConnectionError(messages::Fill(messages::NotConnected, {client.LastCommand}));
        }
        TReplyScope(TReplyScope&& other) noexcept : client_(std::exchange(other.client_, nullptr)) {}
        TReplyScope& operator=(TReplyScope&&) = delete;
        ~TReplyScope() {
            if (!client_) return;
            client_->FinishReply();
            client_->Floor.Give();
        }

    private:
        TQuorinTS3* client_;
    };

    TCommandLine Cmd(std::string_view command) const { return TCommandLine(*this, command); }
    // Sends the line, waits for the reply and runs CheckError.
    [[nodiscard]] TReplyScope Execute(const TCommandLine& line);
    // Sends the line and waits for the reply, without the error check.
    [[nodiscard]] TReplyScope Request(const TCommandLine& line);
    // Reads the error line into `error`; true when the reply is a failure to raise.
    bool ReadErrorLine(TError& error);
    // The fields an error line carries (all but the command).
    static void ReadErrorFields(std::string_view line, TError& error);
    // Fills error.failed_perm; asks the server unless the failed command was a permission lookup.
    void NameFailedPermission(TError& error);
    // The data line of the last reply, without a copy.
    std::string_view DataLine() const;

    // The command's bytes as they go on the wire; sets LastCommand. Raises TArgumentError for a
    // raw CR or LF in the command.
    std::string EncodeCommand(const std::string& command, bool appendLineEnd);
    // Turns a complete reply's bytes into ReplyLines, through DecodeUTF8.
    void PublishReply(std::string bytes);
    // Whether DecodeUTF8 is known to be the library's own, which lets a reply be decoded in place
    // instead of through a copy: true for the library's own classes, false for a subclass, which
    // may replace DecodeUTF8 (and may override this to say it does not).
    virtual bool DecodeUTF8IsOwn() const;
    void LogTraffic(std::string_view bytes);
    // Every complete received line passes here once, in order: logged, and the greeting's lines
    // read for the dialect. Called by one thread at a time.
    void TakeLine(std::string_view line);
    void ConnectAndLog(bool log);

    // Raises TConnectionError, saying why, when no command can be sent any more.
    void RequireUsable(const std::string& command) const;
    // Why the connection cannot be used any more; empty while it can.
    std::string UnusableReason;

    // Clears what belongs to the closed connection, before a new one is made.
    void ForgetConnection();

    std::unique_ptr<TByteStream> Connection;
    std::unique_ptr<TTrafficLog> LogStream;
    TReplyFramer Framer{false};
    TFloodPacer Pacer;
    TSessionMemory Session;
    // Given when the client is being destroyed: ends its waits.
    TStopSignal Stopping;
    std::atomic<Clock::rep> LastSent{Clock::now().time_since_epoch().count()};
    std::mutex Busy;
    // Taken by each command for its send and kept while its method reads the reply.
    TCommandFloor Floor;
    // Replies still to come of commands that timed out or were sent without waiting; each is
    // dropped when it completes.
    std::size_t OwedReplies = 0;
    // Set by a reconnect until the first line goes out.
    bool FreshConnection = false;

private:
    enum class TDialect { Unknown, Ts3, Ts6 };

    void WaitForReply();
    // The download behind both DownloadFile forms: `openSink` is called once the server has
    // accepted, and gives the stream to write into.
    TFileTransferResult DownloadFrom(std::int64_t cid, const std::string& name, std::uint64_t from,
                                     const TFileTransferOptions& options,
                                     const std::function<std::ostream&()>& openSink);
    // Stops this connection's own transfer `serverftfid` (delete=0) and raises its cancellation.
    [[noreturn]] void CancelTransfer(const std::string& name, std::int64_t serverftfid);
    // The host of a data connection: the caller's, the server's `ip` (its first entry, unless
    // 0.0.0.0), else the query connection's.
    std::string DataHost(const TFileTransferOptions& options, const std::string& ip) const;
    std::atomic<TDialect> SeenDialect{TDialect::Unknown};
    // Lines received so far, counted up to the end of the greeting.
    int GreetingLines = 0;
    int ReadTimeoutMs = DefaultReplyTimeoutMs;
};

}  // namespace quorin
