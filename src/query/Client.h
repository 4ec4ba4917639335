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
#include "FloodControl.h"
#include "FloodPacer.h"
#include "NotifyRegistration.h"
#include "SessionMemory.h"
#include "StopSignal.h"
#include "protocol/CommandLine.h"
#include "protocol/Defaults.h"
#include "protocol/Errors.h"
#include "protocol/Messages.h"
#include "protocol/ReplyFramer.h"
#include "records/Enums.h"
#include "records/Options.h"
#include "records/RecordTypes.h"
#include "transport/ByteStream.h"
#include "transport/TrafficLog.h"

namespace quorin {

/// A client of a TeamSpeak 3 (or TeamSpeak 6) server's ServerQuery interface.
///
/// One object owns one connection, sends one command line at a time and leaves each complete
/// reply in ReplyLines. Every query command is a virtual method that builds its line, waits for
/// the reply, raises TTS3Error for an error reply and fills its response record. Beside each such
/// method stands a non-virtual form that takes the same arguments but the record and returns it
/// (or the new id), and the list commands take their option words as a struct too
/// (records/Options.h); these call the virtual form, so that an override of it serves them as
/// well.
///
/// Threads: the client is meant for one thread at a time. Commands from several threads are
/// still taken in turn, each command method whole (line out, reply in, record filled) before
/// another thread's command starts; but the public data members (ReplyLines and the settings)
/// are not guarded, so read and set them only from the thread that uses the client. This client
/// reads the connection only while a command waits for its reply: notifications are neither
/// taken out of the replies nor delivered, and the owner calls KeepAlive. TThreadedQuorinTS3
/// (threaded/QuorinTS3P.h) reads on a thread of its own, delivers notifications, keeps the
/// session alive and can reconnect in the background.
///
/// Every command method raises, besides what its own comment says: TTS3Error when the server
/// answers with an error (see IgnoreEmptyResult), TConnectionError when the connection is not
/// open or no longer usable, TTimeoutError when the reply does not come in time (see
/// SetReadTimeout and ReplyDeadline). Values are escaped, so any text may be passed.
class TQuorinTS3 : public TLineFormat {
public:
    /// Connects over TCP at once.
    /// @param host the server's address or host name
    /// @param port the query port (10011 on a default TeamSpeak 3 server)
    /// @param log true: every byte sent and received is written to "QuorinTS3.log" beside the
    ///     executable, secrets masked (as TTrafficLogTarget::FromFlag(true))
    /// @throws TConnectError when the connection cannot be made
    TQuorinTS3(const std::string& host, std::uint16_t port, bool log);
    /// Takes another transport (SSH, a test stream) in place of TCP and connects it.
    /// @param connection the transport, not yet connected; the client owns it from now on
    /// @param log as in the TCP constructor
    /// @throws TConnectError when the connection cannot be made
    TQuorinTS3(std::unique_ptr<TByteStream> connection, bool log);
    /// Connects over TCP at once, with the traffic log written where `log` says.
    /// @param host the server's address or host name
    /// @param port the query port
    /// @param log a file of the caller's choice, a sink, both or neither (see TTrafficLogTarget)
    /// @throws TConnectError when the connection cannot be made
    /// @throws TFileError when the log file cannot be opened
    TQuorinTS3(const std::string& host, std::uint16_t port, TTrafficLogTarget log);
    /// Takes another transport and connects it, with the traffic log written where `log` says.
    /// @param connection the transport, not yet connected; the client owns it from now on
    /// @param log a file, a sink, both or neither (see TTrafficLogTarget)
    /// @throws TConnectError when the connection cannot be made
    /// @throws TFileError when the log file cannot be opened
    TQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log);
    /// Closes the connection (without sending `quit`) and the traffic log.
    virtual ~TQuorinTS3();

protected:
    /// For subclasses that connect on their own.
    /// @param connection the transport, not yet connected
    /// @param log where the traffic log goes
    /// @param mode TConnectMode::Now connects here; TConnectMode::InBackground leaves the
    ///     connecting to the subclass
    /// @throws TConnectError with TConnectMode::Now when the connection cannot be made
    TQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log, TConnectMode mode);

public:
    TQuorinTS3(const TQuorinTS3&) = delete;             ///< Not copyable: one object, one connection.
    TQuorinTS3& operator=(const TQuorinTS3&) = delete;  ///< Not copyable: one object, one connection.

    /// The server's kind as its greeting told. Safe to call from any thread.
    /// @return "ts3" (a TeamSpeak 3 server), "ts6" (TeamSpeak 6), or "" while the greeting has
    ///     not been read (it is read with the first reply)
    std::string Dialect() const;

    /// The lines of the last complete reply, its error line last (the greeting's lines before
    /// it in the first reply of a connection). Set by each command; read it on the client's
    /// thread before the next command.
    std::vector<std::string> ReplyLines;
    /// The first word of the last command line sent (such as "clientlist").
    std::string LastCommand;
    /// Read time-out in ms that the snapshot commands switch to when asked to
    /// (`useLongTimeout`); 0 or less: no limit.
    std::int32_t LongTimeout = 0;
    /// The longest a whole reply may take, in ms from the end of its command's write, however
    /// steadily its bytes (or, on the threaded client, notifications) keep coming; never shorter
    /// than the reply time-out. 0 or less, or a reply time-out without limit: no deadline.
    std::int32_t ReplyDeadline = 4 * DefaultReplyTimeoutMs;
    /// true: name the missing permission of a permission error (TError::failed_perm) by asking
    /// the server with `permget`; false: by the built-in table only (GuessPermName).
    bool ResolvePermNames = true;
    /// true: take the error "database empty result set" (1281) as success, so that an empty
    /// list comes back as an empty record instead of raising.
    bool IgnoreEmptyResult = false;
    /// Cursor passed to SetScreenCursor while a reply is awaited; 0 leaves the cursor alone.
    std::int16_t WaitCursor = 0;
    /// The largest reply accepted, in bytes; a larger one raises TReplyTooLargeError and leaves
    /// the connection unusable, since the rest of the stream can no longer be framed.
    std::size_t MaxReplyBytes = DefaultMaxReplyBytes;
    /// Sets the host application's cursor: called with WaitCursor before a reply is awaited and
    /// with 0 (the default cursor) after it, on the thread of the command. Does nothing unless
    /// set; it must not call the client.
    std::function<void(std::int16_t cursor)> SetScreenCursor;
    /// How the client keeps within the server's flood limit (pacing, retries of refused lines,
    /// the longest waits); see TFloodControl. Read with each command sent.
    TFloodControl FloodControl;
    /// Real servers close a query session after about 300 s without a command (notifications
    /// received do not count). KeepAlive sends `whoami` once this many ms have passed since the
    /// last command; 0 or less: never. The threaded client does so on its own; the owner of a
    /// TQuorinTS3 calls KeepAlive often enough, from its event loop say. Safe to set from any
    /// thread.
    std::atomic<std::int32_t> KeepAliveInterval{240000};

    /// Sends `whoami` when KeepAliveInterval has passed since the last command, without
    /// waiting: its reply is dropped when it comes and ReplyLines keeps the last caller's reply.
    /// Does nothing otherwise.
    /// @throws TConnectionError when the connection is not open
    virtual void KeepAlive();
    /// Connects the same transport anew and builds the session again: the login, the selected
    /// virtual server, the nickname set through `clientupdate`, every registration for
    /// notifications, in that order.
    /// @throws TConnectError when the connection cannot be made
    /// @throws TTS3Error when the server refuses one of those lines; the client is left
    ///     disconnected then
    virtual void Reconnect();
    /// The registrations for notifications that the server accepted and that a reconnect renews.
    /// Safe to call from any thread.
    /// @return one entry per accepted `servernotifyregister`, in the order they were made
    std::vector<TNotifyRegistration> Registrations() const;

    /// Escapes a value for the wire (blank, `|`, slash, backslash, control characters).
    /// @param value the text as the program holds it (UTF-8)
    /// @return the escaped text
    std::string Escape(const std::string& value) const override;
    /// Undoes Escape: turns the escapes of a received value back into the characters.
    /// @param value the text as it came on the wire
    /// @return the plain text
    virtual std::string Unescape(const std::string& value) const;
    /// One parameter as it goes on the wire: a blank, the key, "=" and the escaped value.
    /// @param key the parameter's name, sent as it is
    /// @param value the value, escaped through Escape
    /// @return " key=value"
    std::string FormatParam(const std::string& key, const std::string& value) const override;
    /// Turns received bytes into valid UTF-8: well-formed sequences stay, each malformed one
    /// becomes U+FFFD. Every reply passes here; a subclass may replace it.
    /// @param bytes the bytes as received
    /// @return the text in UTF-8
    virtual std::string DecodeUTF8(const std::string& bytes) const;

    /// The data line of the last reply: the line before its error line.
    /// @return the line, still escaped; "" when the reply had no data line
    virtual std::string LastDataLine() const;
    /// Splits a data line into its rows at `|`.
    /// @param line a data line (such as LastDataLine())
    /// @return the rows, still escaped; none for an empty line, no empty row for a final `|`
    std::vector<std::string> SplitRows(const std::string& line) const;
    /// The value of `key` in `line`, unescaped.
    /// @param key the key to look up
    /// @param line a data line or one of its rows
    /// @return the value; "" when the key is missing or bare
    virtual std::string GetString(const std::string& key, const std::string& line) const;
    /// The value of `key` in the last reply's whole data line, unescaped; "" when missing.
    /// @param key the key to look up
    /// @return the value
    virtual std::string GetString(const std::string& key) const;
    /// The integer value of `key` in `line`.
    /// @param key the key to look up
    /// @param line a data line or one of its rows
    /// @return the value; -1 when the key is missing; when the value is no integer, 0 if a blank
    ///     follows it and -3 if it ends the line
    virtual std::int64_t GetInt64(const std::string& key, const std::string& line) const;
    /// The integer value of `key` in the last reply's whole data line, as GetInt64(key, line).
    /// @param key the key to look up
    /// @return the value, -1 when missing
    virtual std::int64_t GetInt64(const std::string& key) const;
    /// The unsigned 64-bit value of `key` in `line` (quotas, byte counts), its bits in an
    /// `std::int64_t`.
    /// @param key the key to look up
    /// @param line a data line or one of its rows
    /// @return the digits read modulo 2^64; 0 when the key is missing or holds anything else
    virtual std::int64_t GetUInt64(const std::string& key, const std::string& line) const;
    /// The unsigned 64-bit value of `key` in the last reply's whole data line, as
    /// GetUInt64(key, line).
    /// @param key the key to look up
    /// @return the value, 0 when missing
    virtual std::int64_t GetUInt64(const std::string& key) const;
    /// The real value of `key` in `line` (a decimal point, not the locale's).
    /// @param key the key to look up
    /// @param line a data line or one of its rows
    /// @return the value; -1.0 when the key is missing; -2.0 when the first pair whose key starts
    ///     with `key` is not "key=..."
    virtual double GetFloat(const std::string& key, const std::string& line) const;
    /// The real value of `key` in the last reply's whole data line, as GetFloat(key, line).
    /// @param key the key to look up
    /// @return the value, -1.0 when missing
    virtual double GetFloat(const std::string& key) const;

    /// Sends one command line and, when asked, waits for its whole reply into ReplyLines;
    /// raises no TTS3Error itself (CheckError does).
    ///
    /// With FloodControl enabled, a line the server refuses for flooding (524) is sent again
    /// after the time the server names, up to FloodControl.maxRetries times; from the first
    /// refusal on every line is paced. A success of a line that builds the session (login, use,
    /// clientupdate of the nickname, servernotifyregister, ...) is remembered for Reconnect.
    /// Other threads' commands wait while it runs; ReplyLines then holds its reply until the
    /// next command of any thread (the command methods read their reply before another
    /// thread's command starts).
    /// @param command the whole line without its line end, values already escaped
    /// @param waitForReply true: wait for the reply; false: return once the line is written (its
    ///     reply is dropped when it comes)
    /// @param appendLineEnd true: add the protocol's line end (LF CR); false: send the text as
    ///     it is
    /// @throws TConnectionError when the connection is not open or breaks
    /// @throws TArgumentError for a command holding a raw CR or LF (nothing is sent then)
    /// @throws TTimeoutError when the reply does not come within the read time-out or
    ///     ReplyDeadline
    /// @throws TReplyTooLargeError for a reply larger than MaxReplyBytes
    virtual void SendCommand(const std::string& command, bool waitForReply, bool appendLineEnd);
    /// Puts a bare line end on the wire without waiting (the server answers nothing).
    /// @throws TConnectionError when the connection is not open
    virtual void SendEmptyLine();
    /// Sets the time one read may wait for the next bytes of a reply.
    /// @param milliseconds the time-out in ms (DefaultReplyTimeoutMs at the start); 0 or less:
    ///     no limit
    virtual void SetReadTimeout(std::int32_t milliseconds);

    /// Checks the last reply's error line.
    /// @param error filled with the error line's fields and the command (also on success)
    /// @throws TTS3Error when the error id is not 0 (nor 1281 with IgnoreEmptyResult); the
    ///     missing permission is named first (see ResolvePermNames)
    /// @throws TConnectionError when there is no reply yet
    virtual void CheckError(TError& error);
    /// Checks the data line of a file transfer set-up (`ftinitupload`, `ftinitdownload`), which
    /// a server refuses with a success reply whose row carries `status` and `msg`.
    /// @param error filled with `status`, `msg` and `size` (-1 or "" for those missing)
    /// @throws TTS3FtInitError when the row has a status of 0 or more
    virtual void CheckFtInitError(TFtInitError& error);
    /// A guess at a permission's name from the built-in table, for error messages.
    /// @param id the permission id (a current or an older server's numbering)
    /// @return " (name?)" for a permission id of the table, else ""
    static std::string GuessPermName(std::int64_t id);

    /// Generic property edit: sends `command` followed by one pair, checked like every command.
    /// @param command the command word, possibly with pairs of its own (such as "serveredit")
    /// @param key the property's name, sent as it is
    /// @param value its value, escaped
    virtual void ExecuteWithParams(const std::string& command, const std::string& key, const std::string& value);
    /// Generic property edit: sends `command` followed by one pair per key.
    /// @param command the command word, possibly with pairs of its own
    /// @param keys the property names, sent as they are
    /// @param values their values, one per key, escaped
    /// @throws TArgumentError when there are fewer values than keys (nothing is sent)
    virtual void ExecuteWithParams(const std::string& command, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& values);
    /// Reads the rows of the last reply, a permission list, into `response`.
    /// @param permsid true: the rows carry permission names (`-permsid`), read into
    ///     response.permsid; false: numbers, read into response.permid
    /// @param response emptied and filled, one array element per row
    virtual void ReadPermList(bool permsid, TGenericPermListResponse& response);

    // Session and instance

    /// Ends the session: sends `quit` without waiting for a reply. Never raises; does nothing
    /// when the connection is not open.
    virtual void Quit();
    /// Logs in: `login`. Remembered for Reconnect.
    /// @param client_login_name the query login name
    /// @param client_login_password its password (masked in the traffic log)
    virtual void Login(const std::string& client_login_name, const std::string& client_login_password);
    /// Logs out: `logout`; the connection stays open, with a guest's rights.
    virtual void Logout();
    /// The server's version: `version`.
    /// @param response filled with version, build and platform; left as it was when the
    ///     server refuses
    virtual void Version(TVersionResponse& response);
    /// Returns the record that Version(response) fills.
    TVersionResponse Version();
    /// The server instance's uptime and traffic totals: `hostinfo`.
    /// @param response filled
    virtual void HostInfo(THostInfoResponse& response);
    /// Returns the record that HostInfo(response) fills.
    THostInfoResponse HostInfo();
    /// The server instance's settings (ports, flood limits, template groups): `instanceinfo`.
    /// @param response filled
    virtual void InstanceInfo(TInstanceInfoResponse& response);
    /// Returns the record that InstanceInfo(response) fills.
    TInstanceInfoResponse InstanceInfo();
    /// Changes one instance setting: `instanceedit`.
    /// @param key the setting (such as "serverinstance_serverquery_flood_commands")
    /// @param value its new value
    virtual void InstanceEdit(const std::string& key, const std::string& value);
    /// Changes instance settings: `instanceedit` with one pair per key.
    /// @param keys the settings
    /// @param values their new values, one per key
    /// @throws TArgumentError when there are fewer values than keys
    virtual void InstanceEdit(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    /// The addresses the server instance listens on: `bindinglist`.
    /// @param response filled, one address per element
    virtual void BindingList(TBindingListResponse& response);
    /// Returns the record that BindingList(response) fills.
    TBindingListResponse BindingList();
    /// Selects a virtual server by its id: `use sid=...`. Remembered for Reconnect.
    /// @param sid the virtual server's id
    /// @param virtualOption true adds `-virtual` (selects a stopped server too, without
    ///     starting it)
    virtual void Use(std::int64_t sid, bool virtualOption);
    /// Selects a virtual server by its voice port: `use port=...`. Remembered for Reconnect.
    /// @param port the virtual server's UDP port (such as 9987)
    /// @param virtualOption true adds `-virtual`
    virtual void Use(std::uint16_t port, bool virtualOption);
    /// Selects virtual server `sid`: a plain int is a server id (Use(1)); the port form takes a
    /// std::uint16_t.
    /// @param sid the virtual server's id
    /// @param virtualOption true adds `-virtual`
    void Use(int sid, bool virtualOption = false);
    /// Who the query client is and where: `whoami`.
    /// @param response filled (the query client's ids, nickname and login name, the selected
    ///     virtual server)
    virtual void WhoAmI(TWhoAmIResponse& response);
    /// Returns the record that WhoAmI(response) fills.
    TWhoAmIResponse WhoAmI();

    // Virtual servers

    /// The virtual servers of the instance: `serverlist`.
    /// @param uid adds `-uid` (fills virtualserver_unique_identifier)
    /// @param all adds `-all` (servers of every machine id)
    /// @param short_ adds `-short` (only id, port and status are filled)
    /// @param onlyoffline adds `-onlyoffline` (only stopped servers)
    /// @param response emptied and filled, one array element per server
    virtual void ServerList(bool uid, bool all, bool short_, bool onlyoffline, TServerListResponse& response);
    /// Returns the record that ServerList(uid, all, short_, onlyoffline, response) fills.
    TServerListResponse ServerList(bool uid, bool all, bool short_, bool onlyoffline);
    /// `serverlist` with the options set in `options`.
    /// @param options the option words, such as `{.uid = true}`
    /// @return the record ServerList(uid, all, short_, onlyoffline, response) fills
    TServerListResponse ServerList(const TServerListOptions& options = {});
    /// `serverlist` with the options set in `options`, into `response`.
    /// @param options the option words
    /// @param response emptied and filled
    void ServerList(const TServerListOptions& options, TServerListResponse& response);
    /// The id of the virtual server on a voice port: `serveridgetbyport`.
    /// @param virtualserver_port the server's UDP port
    /// @param response filled with the server_id found
    virtual void ServerIDGetByPort(std::int32_t virtualserver_port, TServerIDGetByPortResponse& response);
    /// Returns the record that ServerIDGetByPort(virtualserver_port, response) fills.
    TServerIDGetByPortResponse ServerIDGetByPort(std::int32_t virtualserver_port);
    /// Deletes a stopped virtual server: `serverdelete`.
    /// @param sid the virtual server's id
    virtual void ServerDelete(std::int32_t sid);
    /// Creates a virtual server: `servercreate` with one property pair per key.
    /// @param keys the properties (virtualserver_name is required by the server)
    /// @param values their values, one per key
    /// @param response filled with the new server's sid, port and the server admin's privilege
    ///     key (token)
    /// @throws TArgumentError when there are fewer values than keys
    virtual void ServerCreate(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                              TServerCreateResponse& response);
    /// Returns the record that ServerCreate(keys, values, response) fills.
    TServerCreateResponse ServerCreate(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    /// Starts a virtual server: `serverstart`.
    /// @param sid the virtual server's id
    virtual void ServerStart(std::int32_t sid);
    /// Stops a virtual server: `serverstop`.
    /// @param sid the virtual server's id
    virtual void ServerStop(std::int32_t sid);
    /// Stops the whole server process: `serverprocessstop`. The connection ends with it.
    virtual void ServerProcessStop();
    /// The selected virtual server's properties: `serverinfo`, every field.
    /// @param response filled (-1 or "" for what the reply lacks)
    virtual void ServerInfo(TServerInfoResponse& response);
    /// `serverinfo` into the record of the servers with the anti-flood warning, kick and ban
    /// points.
    /// @param response filled
    virtual void ServerInfo(TServerInfoWarnKickResponse& response);
    /// `serverinfo` into the record of the servers with the anti-flood command-stop and IP-ban
    /// points.
    /// @param response filled
    virtual void ServerInfo(TServerInfoStopResponse& response);
    /// `serverinfo` into the record of the servers with the anti-flood command-block and IP-block
    /// points.
    /// @param response filled
    virtual void ServerInfo(TServerInfoBlockResponse& response);
    /// Returns the full record of ServerInfo(response) (TServerInfoResponse).
    TServerInfoResponse ServerInfo();
    /// The selected virtual server's connection totals: `serverrequestconnectioninfo`.
    /// @param response filled
    virtual void ServerRequestConnectionInfo(TServerRequestConnectionInfoResponse& response);
    /// Returns the record that ServerRequestConnectionInfo(response) fills.
    TServerRequestConnectionInfoResponse ServerRequestConnectionInfo();
    /// Adds a temporary server password: `servertemppasswordadd`.
    /// @param pw the password
    /// @param desc its description
    /// @param duration how long it holds, in s
    /// @param tcid the channel a client joining with it lands in (0: the default channel)
    /// @param tcpw that channel's password; "" leaves `tcpw` out
    virtual void ServerTempPasswordAdd(const std::string& pw, const std::string& desc, std::int64_t duration,
                                       std::int64_t tcid, const std::string& tcpw);
    /// Deletes a temporary server password: `servertemppassworddel`.
    /// @param pw the password
    virtual void ServerTempPasswordDel(const std::string& pw);
    /// The temporary server passwords: `servertemppasswordlist`.
    /// @param response emptied and filled, one array element per password
    virtual void ServerTempPasswordList(TServerTempPasswordListResponse& response);
    /// Returns the record that ServerTempPasswordList(response) fills.
    TServerTempPasswordListResponse ServerTempPasswordList();
    /// Changes one property of the selected virtual server: `serveredit`.
    /// @param key the property (such as "virtualserver_name")
    /// @param value its new value
    virtual void ServerEdit(const std::string& key, const std::string& value);
    /// Changes properties of the selected virtual server: `serveredit` with one pair per key.
    /// @param keys the properties
    /// @param values their new values, one per key
    /// @throws TArgumentError when there are fewer values than keys
    virtual void ServerEdit(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    /// A snapshot of the selected virtual server: `serversnapshotcreate`.
    /// @param useLongTimeout true: wait for the reply with LongTimeout as the read time-out;
    ///     either way the read time-out is DefaultReplyTimeoutMs afterwards
    /// @param snapshot set to the data line as it came, still escaped, so that
    ///     ServerSnapshotDeploy can send it back unchanged
    virtual void ServerSnapshotCreate(bool useLongTimeout, std::string& snapshot);
    /// Returns the snapshot that ServerSnapshotCreate(useLongTimeout, snapshot) reads.
    std::string ServerSnapshotCreate(bool useLongTimeout);
    /// Restores a snapshot into the selected virtual server: `serversnapshotdeploy`.
    /// @param snapshot a snapshot as ServerSnapshotCreate read it; sent as it is, unescaped
    /// @param useLongTimeout true: wait with LongTimeout as the read time-out; either way the
    ///     read time-out is DefaultReplyTimeoutMs afterwards
    virtual void ServerSnapshotDeploy(const std::string& snapshot, bool useLongTimeout);

    // Server groups

    /// The server groups of the selected virtual server: `servergrouplist`.
    /// @param response emptied and filled, one array element per group
    virtual void ServerGroupList(TServerGroupListResponse& response);
    /// Returns the record that ServerGroupList(response) fills.
    TServerGroupListResponse ServerGroupList();
    /// Creates a server group: `servergroupadd`.
    /// @param name the group's name
    /// @param type 0 template, 1 regular, 2 query group (TGroupType)
    /// @param sgid set to the new group's id; -1 when the reply names none
    virtual void ServerGroupAdd(const std::string& name, std::uint8_t type, std::int64_t& sgid);
    /// Returns the new sgid that ServerGroupAdd(name, type, sgid) reads.
    std::int64_t ServerGroupAdd(const std::string& name, std::uint8_t type);
    /// ServerGroupAdd with the group type named; the same line.
    /// @param name the group's name
    /// @param type the group's type
    /// @param sgid set to the new group's id; -1 when the reply names none
    void ServerGroupAdd(const std::string& name, TGroupType type, std::int64_t& sgid);
    /// ServerGroupAdd with the group type named; the same line.
    /// @return the new group's sgid (-1 when the reply names none)
    std::int64_t ServerGroupAdd(const std::string& name, TGroupType type);
    /// Deletes a server group: `servergroupdel`.
    /// @param sgid the group's id
    /// @param force sent as `force=1`: delete it even while clients are in it
    virtual void ServerGroupDel(std::int64_t sgid, bool force);
    /// Copies a server group's permissions: `servergroupcopy`.
    /// @param ssgid the group copied from
    /// @param tsgid the group copied onto; 0 creates a new group named `name`
    /// @param name the new group's name (used when tsgid is 0)
    /// @param type the new group's type: 0 template, 1 regular, 2 query group
    /// @param sgid set to the new group's id; -1 when the reply names none (a copy onto an
    ///     existing group)
    virtual void ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, std::uint8_t type,
                                 std::int64_t& sgid);
    /// Returns the new sgid that ServerGroupCopy(ssgid, tsgid, name, type, sgid) reads.
    std::int64_t ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, std::uint8_t type);
    /// ServerGroupCopy with the group type named; the same line.
    /// @param ssgid the group copied from
    /// @param tsgid the group copied onto; 0 creates a new one
    /// @param name the new group's name
    /// @param type the new group's type
    /// @param sgid set to the new group's id; -1 when the reply names none
    void ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, TGroupType type,
                         std::int64_t& sgid);
    /// ServerGroupCopy with the group type named; the same line.
    /// @return the sgid of the reply (the new group's; -1 when the reply names none)
    std::int64_t ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, TGroupType type);
    /// Renames a server group: `servergrouprename`.
    /// @param sgid the group's id
    /// @param name its new name
    virtual void ServerGroupRename(std::int64_t sgid, const std::string& name);
    /// Adds a client to a server group: `servergroupaddclient`.
    /// @param sgid the group's id
    /// @param cldbid the client's database id
    virtual void ServerGroupAddClient(std::int64_t sgid, std::int64_t cldbid);
    /// Removes a client from a server group: `servergroupdelclient`.
    /// @param sgid the group's id
    /// @param cldbid the client's database id
    virtual void ServerGroupDelClient(std::int64_t sgid, std::int64_t cldbid);
    /// The clients in a server group: `servergroupclientlist`.
    /// @param sgid the group's id
    /// @param names adds `-names` (fills client_nickname and client_unique_identifier)
    /// @param response emptied and filled, one array element per client
    virtual void ServerGroupClientList(std::int64_t sgid, bool names, TServerGroupClientListResponse& response);
    /// Returns the record that ServerGroupClientList(sgid, names, response) fills.
    TServerGroupClientListResponse ServerGroupClientList(std::int64_t sgid, bool names);
    /// The server groups a client is in: `servergroupsbyclientid`.
    /// @param cldbid the client's database id
    /// @param response emptied and filled, one array element per group
    virtual void ServerGroupsByClientID(std::int64_t cldbid, TServerGroupsByClientIDResponse& response);
    /// Returns the record that ServerGroupsByClientID(cldbid, response) fills.
    TServerGroupsByClientIDResponse ServerGroupsByClientID(std::int64_t cldbid);

    // Channels

    /// The channels of the selected virtual server: `channellist`. Fields that no option asked
    /// for stay empty.
    /// @param topic adds `-topic` (channel_topic)
    /// @param flags adds `-flags` (the channel_flag_ fields)
    /// @param voice adds `-voice` (codec and talk power fields)
    /// @param limits adds `-limits` (the client limits)
    /// @param icon adds `-icon` (channel_icon_id)
    /// @param secondsempty adds `-secondsempty` (seconds_empty: s since the last client left,
    ///     -1 while clients are in it)
    /// @param response emptied and filled, one array element per channel
    virtual void ChannelList(bool topic, bool flags, bool voice, bool limits, bool icon, bool secondsempty,
                             TChannelListResponse& response);
    /// Returns the record that ChannelList(topic, flags, voice, limits, icon, secondsempty, response) fills.
    TChannelListResponse ChannelList(bool topic, bool flags, bool voice, bool limits, bool icon, bool secondsempty);
    /// `channellist` with the options set in `options`.
    /// @param options the option words, such as `{.topic = true}`
    /// @return the record the positional ChannelList fills
    TChannelListResponse ChannelList(const TChannelListOptions& options = {});
    /// `channellist` with the options set in `options`, into `response`.
    /// @param options the option words
    /// @param response emptied and filled
    void ChannelList(const TChannelListOptions& options, TChannelListResponse& response);
    /// A channel's properties: `channelinfo`.
    /// @param cid the channel's id
    /// @param response filled (-1 or "" for what the reply lacks)
    virtual void ChannelInfo(std::int64_t cid, TChannelInfoResponse& response);
    /// Returns the record that ChannelInfo(cid, response) fills.
    TChannelInfoResponse ChannelInfo(std::int64_t cid);
    /// The channels whose names contain a text: `channelfind`.
    /// @param pattern the text searched for
    /// @param response emptied and filled, one array element per channel
    virtual void ChannelFind(const std::string& pattern, TChannelFindResponse& response);
    /// Returns the record that ChannelFind(pattern, response) fills.
    TChannelFindResponse ChannelFind(const std::string& pattern);
    /// Moves a channel under another parent: `channelmove`.
    /// @param cid the channel's id
    /// @param cpid the new parent's id; 0 for the top level
    /// @param order the id of the channel it is sorted after; 0 or less leaves `order` out (the
    ///     server's choice)
    virtual void ChannelMove(std::int64_t cid, std::int64_t cpid, std::int64_t order);
    /// Creates a channel: `channelcreate`.
    /// @param channel_name the new channel's name
    /// @return the new channel's id (-1 when the reply names none)
    virtual std::int64_t ChannelCreate(const std::string& channel_name);
    /// Creates a channel with one property: `channelcreate`.
    /// @param channel_name the new channel's name
    /// @param key a property (such as "channel_flag_permanent")
    /// @param value its value
    /// @return the new channel's id (-1 when the reply names none)
    virtual std::int64_t ChannelCreate(const std::string& channel_name, const std::string& key,
                                       const std::string& value);
    /// Creates a channel with properties: `channelcreate` with one pair per key.
    /// @param channel_name the new channel's name
    /// @param keys the properties
    /// @param values their values, one per key
    /// @param cid set to the new channel's id; -1 when the reply names none
    /// @throws TArgumentError when there are fewer values than keys
    virtual void ChannelCreate(const std::string& channel_name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values, std::int64_t& cid);
    /// Returns the new cid that ChannelCreate(channel_name, keys, values, cid) reads.
    std::int64_t ChannelCreate(const std::string& channel_name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values);
    /// Deletes a channel: `channeldelete`.
    /// @param cid the channel's id
    /// @param force sent as `force=1`: delete it even with clients or subchannels in it
    virtual void ChannelDelete(std::int64_t cid, bool force);
    /// Changes one property of a channel: `channeledit`.
    /// @param cid the channel's id
    /// @param key the property (such as "channel_name")
    /// @param value its new value
    virtual void ChannelEdit(std::int64_t cid, const std::string& key, const std::string& value);
    /// Changes properties of a channel: `channeledit` with one pair per key.
    /// @param cid the channel's id
    /// @param keys the properties
    /// @param values their new values, one per key
    /// @throws TArgumentError when there are fewer values than keys
    virtual void ChannelEdit(std::int64_t cid, const std::vector<std::string>& keys,
                             const std::vector<std::string>& values);

    // Channel groups

    /// The channel groups of the selected virtual server: `channelgrouplist`.
    /// @param response emptied and filled, one array element per group
    virtual void ChannelGroupList(TChannelGroupListResponse& response);
    /// Returns the record that ChannelGroupList(response) fills.
    TChannelGroupListResponse ChannelGroupList();
    /// Creates a channel group: `channelgroupadd`.
    /// @param name the group's name
    /// @param type 0 template, 1 regular, 2 query group (TGroupType)
    /// @param cgid set to the new group's id; -1 when the reply names none
    virtual void ChannelGroupAdd(const std::string& name, std::uint8_t type, std::int64_t& cgid);
    /// Returns the new cgid that ChannelGroupAdd(name, type, cgid) reads.
    std::int64_t ChannelGroupAdd(const std::string& name, std::uint8_t type);
    /// ChannelGroupAdd with the group type named; the same line.
    /// @param name the group's name
    /// @param type the group's type
    /// @param cgid set to the new group's id; -1 when the reply names none
    void ChannelGroupAdd(const std::string& name, TGroupType type, std::int64_t& cgid);
    /// ChannelGroupAdd with the group type named; the same line.
    /// @return the new group's cgid (-1 when the reply names none)
    std::int64_t ChannelGroupAdd(const std::string& name, TGroupType type);
    /// Deletes a channel group: `channelgroupdel`.
    /// @param cgid the group's id
    /// @param force sent as `force=1`: delete it even while clients are in it
    virtual void ChannelGroupDel(std::int64_t cgid, bool force);
    /// Copies a channel group's permissions: `channelgroupcopy`.
    /// @param scgid the group copied from
    /// @param tcgid the group copied onto; 0 creates a new group named `name`
    /// @param name the new group's name (used when tcgid is 0)
    /// @param type the new group's type: 0 template, 1 regular, 2 query group
    /// @param cgid set to the new group's id; -1 when the reply names none (a copy onto an
    ///     existing group)
    virtual void ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, std::uint8_t type,
                                  std::int64_t& cgid);
    /// Returns the new cgid that ChannelGroupCopy(scgid, tcgid, name, type, cgid) reads.
    std::int64_t ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, std::uint8_t type);
    /// ChannelGroupCopy with the group type named; the same line.
    /// @param scgid the group copied from
    /// @param tcgid the group copied onto; 0 creates a new one
    /// @param name the new group's name
    /// @param type the new group's type
    /// @param cgid set to the new group's id; -1 when the reply names none
    void ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, TGroupType type,
                          std::int64_t& cgid);
    /// ChannelGroupCopy with the group type named; the same line.
    /// @return the cgid of the reply (the new group's; -1 when the reply names none)
    std::int64_t ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, TGroupType type);
    /// Renames a channel group: `channelgrouprename`.
    /// @param cgid the group's id
    /// @param name its new name
    virtual void ChannelGroupRename(std::int64_t cgid, const std::string& name);
    /// Every channel group membership: `channelgroupclientlist` without filters.
    /// @param response emptied and filled, one array element per membership
    virtual void ChannelGroupClientList(TChannelGroupClientListResponse& response);
    /// Returns the record that ChannelGroupClientList(response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList();
    /// The channel group memberships of one channel and group: `channelgroupclientlist`.
    /// @param cid the channel's id; -1 leaves the filter out
    /// @param cgid the group's id; -1 leaves the filter out
    /// @param response emptied and filled
    virtual void ChannelGroupClientList(std::int64_t cid, std::int64_t cgid, TChannelGroupClientListResponse& response);
    /// Returns the record that ChannelGroupClientList(cid, cgid, response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList(std::int64_t cid, std::int64_t cgid);
    /// The channel group memberships of one client: `channelgroupclientlist cldbid=...`.
    /// @param cldbid the client's database id; -1 leaves the filter out
    /// @param response emptied and filled
    virtual void ChannelGroupClientList(std::int64_t cldbid, TChannelGroupClientListResponse& response);
    /// Returns the record that ChannelGroupClientList(cldbid, response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList(std::int64_t cldbid);
    /// Channel group memberships filtered by channel, client and group: `channelgroupclientlist`
    /// with each filter that is 0 or more; the other forms call this one.
    /// @param cid the channel's id; -1 leaves the filter out
    /// @param cldbid the client's database id; -1 leaves the filter out
    /// @param cgid the group's id; -1 leaves the filter out
    /// @param response emptied and filled, one array element per membership
    virtual void ChannelGroupClientList(std::int64_t cid, std::int64_t cldbid, std::int64_t cgid,
                                        TChannelGroupClientListResponse& response);
    /// Returns the record that ChannelGroupClientList(cid, cldbid, cgid, response) fills.
    TChannelGroupClientListResponse ChannelGroupClientList(std::int64_t cid, std::int64_t cldbid, std::int64_t cgid);
    /// Puts a client into a channel group for one channel: `setclientchannelgroup`.
    /// @param cgid the group's id
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    virtual void SetClientChannelGroup(std::int64_t cgid, std::int64_t cid, std::int64_t cldbid);

    // Clients

    /// The clients online on the selected virtual server: `clientlist`. Fields that no option
    /// asked for stay empty.
    /// @param uid adds `-uid` (client_unique_identifier)
    /// @param away adds `-away` (client_away, client_away_message)
    /// @param voice adds `-voice` (talk, mute and recording flags)
    /// @param times adds `-times` (client_idle_time in ms, client_created, client_lastconnected)
    /// @param groups adds `-groups` (the server groups and the channel group)
    /// @param info adds `-info` (client_version, client_platform)
    /// @param icon adds `-icon` (client_icon_id)
    /// @param country adds `-country` (client_country)
    /// @param ip adds `-ip` (connection_client_ip)
    /// @param badges adds `-badges` (client_badges)
    /// @param response emptied and filled, one array element per client
    virtual void ClientList(bool uid, bool away, bool voice, bool times, bool groups, bool info, bool icon,
                            bool country, bool ip, bool badges, TClientListResponse& response);
    /// Returns the record that ClientList(uid, away, voice, times, groups, info, icon, country, ip, badges, response)
    /// fills.
    TClientListResponse ClientList(bool uid, bool away, bool voice, bool times, bool groups, bool info, bool icon,
                                   bool country, bool ip, bool badges);
    /// `clientlist` with the options set in `options`.
    /// @param options the option words, such as `{.uid = true, .times = true}`
    /// @return the record the positional ClientList fills
    TClientListResponse ClientList(const TClientListOptions& options = {});
    /// `clientlist` with the options set in `options`, into `response`.
    /// @param options the option words
    /// @param response emptied and filled
    void ClientList(const TClientListOptions& options, TClientListResponse& response);
    /// An online client's properties: `clientinfo`.
    /// @param clid the client's id on the virtual server
    /// @param response filled (-1 or "" for what the reply lacks)
    virtual void ClientInfo(std::int64_t clid, TClientInfoResponse& response);
    /// Returns the record that ClientInfo(clid, response) fills.
    TClientInfoResponse ClientInfo(std::int64_t clid);
    /// An online client whose nickname contains a text: `clientfind`.
    /// @param pattern the text searched for
    /// @param response filled with the first client found
    virtual void ClientFind(const std::string& pattern, TClientFindResponse& response);
    /// Returns the record that ClientFind(pattern, response) fills.
    TClientFindResponse ClientFind(const std::string& pattern);
    /// Changes one property of an online client: `clientedit`.
    /// @param clid the client's id
    /// @param key the property (such as "client_description")
    /// @param value its new value
    virtual void ClientEdit(std::int64_t clid, const std::string& key, const std::string& value);
    /// Changes properties of an online client: `clientedit` with one pair per key.
    /// @param clid the client's id
    /// @param keys the properties
    /// @param values their new values, one per key
    /// @throws TArgumentError when there are fewer values than keys
    virtual void ClientEdit(std::int64_t clid, const std::vector<std::string>& keys,
                            const std::vector<std::string>& values);
    /// A page of the client database: `clientdblist`.
    /// @param start the first entry's offset (0: from the start)
    /// @param duration how many entries at most
    /// @param count adds `-count` (fills count, the number of entries in the database)
    /// @param response emptied and filled, one array element per entry
    virtual void ClientDBList(std::int64_t start, std::int64_t duration, bool count, TClientDBListResponse& response);
    /// Returns the record that ClientDBList(start, duration, count, response) fills.
    TClientDBListResponse ClientDBList(std::int64_t start, std::int64_t duration, bool count);
    /// A client database entry: `clientdbinfo`.
    /// @param cldbid the client's database id
    /// @param response filled
    virtual void ClientDBInfo(std::int64_t cldbid, TClientDBInfoResponse& response);
    /// Returns the record that ClientDBInfo(cldbid, response) fills.
    TClientDBInfoResponse ClientDBInfo(std::int64_t cldbid);
    /// The database ids of clients matching a pattern: `clientdbfind`.
    /// @param pattern a nickname pattern, or a unique id with `uid`
    /// @param uid adds `-uid`: the pattern is a unique id
    /// @param response emptied and filled with the cldbid of each match
    virtual void ClientDBFind(const std::string& pattern, bool uid, TClientDBFindResponse& response);
    /// Returns the record that ClientDBFind(pattern, uid, response) fills.
    TClientDBFindResponse ClientDBFind(const std::string& pattern, bool uid);
    /// Changes one property of a client database entry: `clientdbedit`.
    /// @param cldbid the client's database id
    /// @param key the property (such as "client_description")
    /// @param value its new value
    virtual void ClientDBEdit(std::int64_t cldbid, const std::string& key, const std::string& value);
    /// Changes properties of a client database entry: `clientdbedit` with one pair per key.
    /// @param cldbid the client's database id
    /// @param keys the properties
    /// @param values their new values, one per key
    /// @throws TArgumentError when there are fewer values than keys
    virtual void ClientDBEdit(std::int64_t cldbid, const std::vector<std::string>& keys,
                              const std::vector<std::string>& values);
    /// Deletes a client database entry: `clientdbdelete`.
    /// @param cldbid the client's database id
    virtual void ClientDBDelete(std::int64_t cldbid);
    /// The online clients with a unique id: `clientgetids`.
    /// @param cluid the client's unique id
    /// @param response emptied and filled, one array element per connection of that identity
    virtual void ClientGetIDs(const std::string& cluid, TClientGetIDsResponse& response);
    /// Returns the record that ClientGetIDs(cluid, response) fills.
    TClientGetIDsResponse ClientGetIDs(const std::string& cluid);
    /// A client's database id from its unique id: `clientgetdbidfromuid`.
    /// @param cluid the client's unique id
    /// @param response filled
    virtual void ClientGetDBIDFromUID(const std::string& cluid, TClientGetDBIDFromUIDResponse& response);
    /// Returns the record that ClientGetDBIDFromUID(cluid, response) fills.
    TClientGetDBIDFromUIDResponse ClientGetDBIDFromUID(const std::string& cluid);
    /// A client's last nickname from its unique id: `clientgetnamefromuid`.
    /// @param cluid the client's unique id
    /// @param response filled with cluid, cldbid and name
    virtual void ClientGetNameFromUID(const std::string& cluid, TClientGetNameFromUIDResponse& response);
    /// Returns the record that ClientGetNameFromUID(cluid, response) fills.
    TClientGetNameFromUIDResponse ClientGetNameFromUID(const std::string& cluid);
    /// A client's last nickname from its database id: `clientgetnamefromdbid`.
    /// @param cldbid the client's database id
    /// @param response filled with cluid, cldbid and name
    virtual void ClientGetNameFromDBID(std::int64_t cldbid, TClientGetNameFromDBIDResponse& response);
    /// Returns the record that ClientGetNameFromDBID(cldbid, response) fills.
    TClientGetNameFromDBIDResponse ClientGetNameFromDBID(std::int64_t cldbid);
    /// Creates query login data for the logged-in client: `clientsetserverquerylogin`.
    /// @param client_login_name the login name wanted
    /// @param response filled with the password the server generated
    virtual void ClientSetServerQueryLogin(const std::string& client_login_name,
                                           TClientSetServerQueryLoginResponse& response);
    /// Returns the record that ClientSetServerQueryLogin(client_login_name, response) fills.
    TClientSetServerQueryLoginResponse ClientSetServerQueryLogin(const std::string& client_login_name);
    /// Changes one property of the query client itself: `clientupdate`. A nickname set this way
    /// is remembered for Reconnect.
    /// @param key the property (such as "client_nickname")
    /// @param value its new value
    virtual void ClientUpdate(const std::string& key, const std::string& value);
    /// Changes properties of the query client itself: `clientupdate` with one pair per key.
    /// @param keys the properties
    /// @param values their new values, one per key
    /// @throws TArgumentError when there are fewer values than keys
    virtual void ClientUpdate(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    /// Moves clients into a channel: `clientmove`, one `clid` group per client.
    /// @param clid the clients' ids
    /// @param cid the target channel's id
    /// @param cpw the channel's password; "" leaves `cpw` out
    virtual void ClientMove(const std::vector<std::int64_t>& clid, std::int64_t cid, const std::string& cpw);
    /// Moves one client into a channel: `clientmove`.
    /// @param clid the client's id
    /// @param cid the target channel's id
    /// @param cpw the channel's password; "" leaves `cpw` out
    virtual void ClientMove(std::int64_t clid, std::int64_t cid, const std::string& cpw);
    /// Kicks clients: `clientkick`, one `clid` group per client.
    /// @param clid the clients' ids
    /// @param reasonid 4: out of the channel into the default channel; 5: off the server
    ///     (TKickReason)
    /// @param reasonmsg the message the clients see; "" leaves `reasonmsg` out
    virtual void ClientKick(const std::vector<std::int64_t>& clid, std::uint8_t reasonid, const std::string& reasonmsg);
    /// ClientKick of every client listed, out of its channel or off the server; the same line.
    /// @param clid the clients' ids
    /// @param reason where they are kicked from
    /// @param reasonmsg the message; "" leaves it out
    void ClientKick(const std::vector<std::int64_t>& clid, TKickReason reason, const std::string& reasonmsg);
    /// Kicks one client: `clientkick`.
    /// @param clid the client's id
    /// @param reasonid 4: out of the channel; 5: off the server (TKickReason)
    /// @param reasonmsg the message the client sees; "" leaves `reasonmsg` out
    virtual void ClientKick(std::int64_t clid, std::uint8_t reasonid, const std::string& reasonmsg);
    /// ClientKick of one client, out of its channel or off the server; the same line.
    /// @param clid the client's id
    /// @param reason where it is kicked from
    /// @param reasonmsg the message; "" leaves it out
    void ClientKick(std::int64_t clid, TKickReason reason, const std::string& reasonmsg);
    /// Pokes a client with a message: `clientpoke`.
    /// @param clid the client's id
    /// @param msg the message shown to the client
    virtual void ClientPoke(std::int64_t clid, const std::string& msg);

    // Permission assignments

    /// The permissions of a server group: `servergrouppermlist`.
    /// @param sgid the group's id
    /// @param permsid adds `-permsid`: the rows name the permissions (response.permsid) instead
    ///     of numbering them (response.permid)
    /// @param response emptied and filled, one array element per permission
    virtual void ServerGroupPermList(std::int64_t sgid, bool permsid, TGenericPermListResponse& response);
    /// Returns the record that ServerGroupPermList(sgid, permsid, response) fills.
    TGenericPermListResponse ServerGroupPermList(std::int64_t sgid, bool permsid);
    /// Grants permissions to a server group: `servergroupaddperm`, one group of pairs per
    /// permission.
    /// @param sgid the group's id
    /// @param permid the permissions' ids
    /// @param permvalue their values, one per permission
    /// @param permnegated for each: negate it (the lowest value of the client's groups wins)
    /// @param permskip for each: skip it (not overridden by channel or client permissions)
    /// @throws TArgumentError when a further array is shorter than permid (nothing is sent)
    virtual void ServerGroupAddPerm(std::int64_t sgid, const std::vector<std::int64_t>& permid,
                                    const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                    const std::vector<bool>& permskip);
    /// ServerGroupAddPerm with the permissions named.
    /// @param sgid the group's id
    /// @param permsid the permissions' names (such as "i_client_talk_power")
    /// @param permvalue their values
    /// @param permnegated for each: negate it
    /// @param permskip for each: skip it
    /// @throws TArgumentError when a further array is shorter than permsid
    virtual void ServerGroupAddPerm(std::int64_t sgid, const std::vector<std::string>& permsid,
                                    const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                    const std::vector<bool>& permskip);
    /// ServerGroupAddPerm of one permission by id.
    /// @param sgid the group's id
    /// @param permid the permission's id
    /// @param permvalue its value
    /// @param permnegated negate it
    /// @param permskip skip it
    virtual void ServerGroupAddPerm(std::int64_t sgid, std::int64_t permid, std::int64_t permvalue, bool permnegated,
                                    bool permskip);
    /// ServerGroupAddPerm of one permission by name.
    /// @param sgid the group's id
    /// @param permsid the permission's name
    /// @param permvalue its value
    /// @param permnegated negate it
    /// @param permskip skip it
    virtual void ServerGroupAddPerm(std::int64_t sgid, const std::string& permsid, std::int64_t permvalue,
                                    bool permnegated, bool permskip);
    /// Takes permissions from a server group: `servergroupdelperm`, one group per permission.
    /// @param sgid the group's id
    /// @param permid the permissions' ids
    virtual void ServerGroupDelPerm(std::int64_t sgid, const std::vector<std::int64_t>& permid);
    /// ServerGroupDelPerm with the permissions named.
    /// @param sgid the group's id
    /// @param permsid the permissions' names
    virtual void ServerGroupDelPerm(std::int64_t sgid, const std::vector<std::string>& permsid);
    /// ServerGroupDelPerm of one permission by id.
    /// @param sgid the group's id
    /// @param permid the permission's id
    virtual void ServerGroupDelPerm(std::int64_t sgid, std::int64_t permid);
    /// ServerGroupDelPerm of one permission by name.
    /// @param sgid the group's id
    /// @param permsid the permission's name
    virtual void ServerGroupDelPerm(std::int64_t sgid, const std::string& permsid);
    /// Grants permissions to every server group of one auto-update type, on every virtual
    /// server: `servergroupautoaddperm`, one group of pairs per permission.
    /// @param sgtype the groups' i_group_auto_update_type value (10 channel guest ... 45 server
    ///     admin; see TGroupAutoUpdateType)
    /// @param permid the permissions' ids
    /// @param permvalue their values
    /// @param permnegated for each: negate it
    /// @param permskip for each: skip it
    /// @throws TArgumentError when a further array is shorter than permid
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, const std::vector<std::int64_t>& permid,
                                        const std::vector<std::int64_t>& permvalue,
                                        const std::vector<bool>& permnegated, const std::vector<bool>& permskip);
    /// ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permid the permissions' ids
    /// @param permvalue their values
    /// @param permnegated for each: negate it
    /// @param permskip for each: skip it
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::vector<std::int64_t>& permid,
                                const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                const std::vector<bool>& permskip);
    /// ServerGroupAutoAddPerm with the permissions named.
    /// @param sgtype the groups' i_group_auto_update_type value
    /// @param permsid the permissions' names
    /// @param permvalue their values
    /// @param permnegated for each: negate it
    /// @param permskip for each: skip it
    /// @throws TArgumentError when a further array is shorter than permsid
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, const std::vector<std::string>& permsid,
                                        const std::vector<std::int64_t>& permvalue,
                                        const std::vector<bool>& permnegated, const std::vector<bool>& permskip);
    /// ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permsid the permissions' names
    /// @param permvalue their values
    /// @param permnegated for each: negate it
    /// @param permskip for each: skip it
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::vector<std::string>& permsid,
                                const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permnegated,
                                const std::vector<bool>& permskip);
    /// ServerGroupAutoAddPerm of one permission by id.
    /// @param sgtype the groups' i_group_auto_update_type value
    /// @param permid the permission's id
    /// @param permvalue its value
    /// @param permnegated negate it
    /// @param permskip skip it
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, std::int64_t permid, std::int64_t permvalue,
                                        bool permnegated, bool permskip);
    /// ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permid the permission's id
    /// @param permvalue its value
    /// @param permnegated negate it
    /// @param permskip skip it
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, std::int64_t permid, std::int64_t permvalue,
                                bool permnegated, bool permskip);
    /// ServerGroupAutoAddPerm of one permission by name.
    /// @param sgtype the groups' i_group_auto_update_type value
    /// @param permsid the permission's name
    /// @param permvalue its value
    /// @param permnegated negate it
    /// @param permskip skip it
    virtual void ServerGroupAutoAddPerm(std::uint8_t sgtype, const std::string& permsid, std::int64_t permvalue,
                                        bool permnegated, bool permskip);
    /// ServerGroupAutoAddPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permsid the permission's name
    /// @param permvalue its value
    /// @param permnegated negate it
    /// @param permskip skip it
    void ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::string& permsid, std::int64_t permvalue,
                                bool permnegated, bool permskip);
    /// Takes permissions from every server group of one auto-update type:
    /// `servergroupautodelperm`, one group per permission.
    /// @param sgtype the groups' i_group_auto_update_type value
    /// @param permid the permissions' ids
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, const std::vector<std::int64_t>& permid);
    /// ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permid the permissions' ids
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::vector<std::int64_t>& permid);
    /// ServerGroupAutoDelPerm with the permissions named.
    /// @param sgtype the groups' i_group_auto_update_type value
    /// @param permsid the permissions' names
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, const std::vector<std::string>& permsid);
    /// ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permsid the permissions' names
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::vector<std::string>& permsid);
    /// ServerGroupAutoDelPerm of one permission by id.
    /// @param sgtype the groups' i_group_auto_update_type value
    /// @param permid the permission's id
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, std::int64_t permid);
    /// ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permid the permission's id
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, std::int64_t permid);
    /// ServerGroupAutoDelPerm of one permission by name.
    /// @param sgtype the groups' i_group_auto_update_type value
    /// @param permsid the permission's name
    virtual void ServerGroupAutoDelPerm(std::uint8_t sgtype, const std::string& permsid);
    /// ServerGroupAutoDelPerm with the group auto-update type named; the same line.
    /// @param sgtype the groups' auto-update type
    /// @param permsid the permission's name
    void ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::string& permsid);
    /// Grants permissions to a channel group: `channelgroupaddperm`, one group of pairs per
    /// permission.
    /// @param cgid the group's id
    /// @param permid the permissions' ids
    /// @param permvalue their values, one per permission
    /// @throws TArgumentError when permvalue is shorter than permid
    virtual void ChannelGroupAddPerm(std::int64_t cgid, const std::vector<std::int64_t>& permid,
                                     const std::vector<std::int64_t>& permvalue);
    /// ChannelGroupAddPerm with the permissions named.
    /// @param cgid the group's id
    /// @param permsid the permissions' names
    /// @param permvalue their values
    /// @throws TArgumentError when permvalue is shorter than permsid
    virtual void ChannelGroupAddPerm(std::int64_t cgid, const std::vector<std::string>& permsid,
                                     const std::vector<std::int64_t>& permvalue);
    /// ChannelGroupAddPerm of one permission by id.
    /// @param cgid the group's id
    /// @param permid the permission's id
    /// @param permvalue its value
    virtual void ChannelGroupAddPerm(std::int64_t cgid, std::int64_t permid, std::int64_t permvalue);
    /// ChannelGroupAddPerm of one permission by name.
    /// @param cgid the group's id
    /// @param permsid the permission's name
    /// @param permvalue its value
    virtual void ChannelGroupAddPerm(std::int64_t cgid, const std::string& permsid, std::int64_t permvalue);
    /// The permissions of a channel group: `channelgrouppermlist`.
    /// @param cgid the group's id
    /// @param permsid adds `-permsid`: the rows name the permissions instead of numbering them
    /// @param response emptied and filled, one array element per permission
    virtual void ChannelGroupPermList(std::int64_t cgid, bool permsid, TGenericPermListResponse& response);
    /// Returns the record that ChannelGroupPermList(cgid, permsid, response) fills.
    TGenericPermListResponse ChannelGroupPermList(std::int64_t cgid, bool permsid);
    /// Takes permissions from a channel group: `channelgroupdelperm`, one group per permission.
    /// @param cgid the group's id
    /// @param permid the permissions' ids
    virtual void ChannelGroupDelPerm(std::int64_t cgid, const std::vector<std::int64_t>& permid);
    /// ChannelGroupDelPerm with the permissions named.
    /// @param cgid the group's id
    /// @param permsid the permissions' names
    virtual void ChannelGroupDelPerm(std::int64_t cgid, const std::vector<std::string>& permsid);
    /// ChannelGroupDelPerm of one permission by id.
    /// @param cgid the group's id
    /// @param permid the permission's id
    virtual void ChannelGroupDelPerm(std::int64_t cgid, std::int64_t permid);
    /// ChannelGroupDelPerm of one permission by name.
    /// @param cgid the group's id
    /// @param permsid the permission's name
    virtual void ChannelGroupDelPerm(std::int64_t cgid, const std::string& permsid);
    /// The permissions of a channel: `channelpermlist`.
    /// @param cid the channel's id
    /// @param permsid adds `-permsid`: the rows name the permissions instead of numbering them
    /// @param response emptied and filled, one array element per permission
    virtual void ChannelPermList(std::int64_t cid, bool permsid, TGenericPermListResponse& response);
    /// Returns the record that ChannelPermList(cid, permsid, response) fills.
    TGenericPermListResponse ChannelPermList(std::int64_t cid, bool permsid);
    /// Grants permissions to a channel: `channeladdperm`, one group of pairs per permission.
    /// @param cid the channel's id
    /// @param permid the permissions' ids
    /// @param permvalue their values, one per permission
    /// @throws TArgumentError when permvalue is shorter than permid
    virtual void ChannelAddPerm(std::int64_t cid, const std::vector<std::int64_t>& permid,
                                const std::vector<std::int64_t>& permvalue);
    /// ChannelAddPerm with the permissions named.
    /// @param cid the channel's id
    /// @param permsid the permissions' names
    /// @param permvalue their values
    /// @throws TArgumentError when permvalue is shorter than permsid
    virtual void ChannelAddPerm(std::int64_t cid, const std::vector<std::string>& permsid,
                                const std::vector<std::int64_t>& permvalue);
    /// ChannelAddPerm of one permission by id.
    /// @param cid the channel's id
    /// @param permid the permission's id
    /// @param permvalue its value
    virtual void ChannelAddPerm(std::int64_t cid, std::int64_t permid, std::int64_t permvalue);
    /// ChannelAddPerm of one permission by name.
    /// @param cid the channel's id
    /// @param permsid the permission's name
    /// @param permvalue its value
    virtual void ChannelAddPerm(std::int64_t cid, const std::string& permsid, std::int64_t permvalue);
    /// Takes permissions from a channel: `channeldelperm`, one group per permission.
    /// @param cid the channel's id
    /// @param permid the permissions' ids
    virtual void ChannelDelPerm(std::int64_t cid, const std::vector<std::int64_t>& permid);
    /// ChannelDelPerm with the permissions named.
    /// @param cid the channel's id
    /// @param permsid the permissions' names
    virtual void ChannelDelPerm(std::int64_t cid, const std::vector<std::string>& permsid);
    /// ChannelDelPerm of one permission by id.
    /// @param cid the channel's id
    /// @param permid the permission's id
    virtual void ChannelDelPerm(std::int64_t cid, std::int64_t permid);
    /// ChannelDelPerm of one permission by name.
    /// @param cid the channel's id
    /// @param permsid the permission's name
    virtual void ChannelDelPerm(std::int64_t cid, const std::string& permsid);
    /// The permissions of a client database entry: `clientpermlist`.
    /// @param cldbid the client's database id
    /// @param permsid adds `-permsid`: the rows name the permissions instead of numbering them
    /// @param response emptied and filled, one array element per permission
    virtual void ClientPermList(std::int64_t cldbid, bool permsid, TGenericPermListResponse& response);
    /// Returns the record that ClientPermList(cldbid, permsid, response) fills.
    TGenericPermListResponse ClientPermList(std::int64_t cldbid, bool permsid);
    /// Grants permissions to a client: `clientaddperm`, one group of pairs per permission.
    /// @param cldbid the client's database id
    /// @param permid the permissions' ids
    /// @param permvalue their values, one per permission
    /// @param permskip for each: skip it (not overridden by channel permissions)
    /// @throws TArgumentError when a further array is shorter than permid
    virtual void ClientAddPerm(std::int64_t cldbid, const std::vector<std::int64_t>& permid,
                               const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permskip);
    /// ClientAddPerm with the permissions named.
    /// @param cldbid the client's database id
    /// @param permsid the permissions' names
    /// @param permvalue their values
    /// @param permskip for each: skip it
    /// @throws TArgumentError when a further array is shorter than permsid
    virtual void ClientAddPerm(std::int64_t cldbid, const std::vector<std::string>& permsid,
                               const std::vector<std::int64_t>& permvalue, const std::vector<bool>& permskip);
    /// ClientAddPerm of one permission by id.
    /// @param cldbid the client's database id
    /// @param permid the permission's id
    /// @param permvalue its value
    /// @param permskip skip it
    virtual void ClientAddPerm(std::int64_t cldbid, std::int64_t permid, std::int64_t permvalue, bool permskip);
    /// ClientAddPerm of one permission by name.
    /// @param cldbid the client's database id
    /// @param permsid the permission's name
    /// @param permvalue its value
    /// @param permskip skip it
    virtual void ClientAddPerm(std::int64_t cldbid, const std::string& permsid, std::int64_t permvalue, bool permskip);
    /// Takes permissions from a client: `clientdelperm`, one group per permission.
    /// @param cldbid the client's database id
    /// @param permid the permissions' ids
    virtual void ClientDelPerm(std::int64_t cldbid, const std::vector<std::int64_t>& permid);
    /// ClientDelPerm with the permissions named.
    /// @param cldbid the client's database id
    /// @param permsid the permissions' names
    virtual void ClientDelPerm(std::int64_t cldbid, const std::vector<std::string>& permsid);
    /// ClientDelPerm of one permission by id.
    /// @param cldbid the client's database id
    /// @param permid the permission's id
    virtual void ClientDelPerm(std::int64_t cldbid, std::int64_t permid);
    /// ClientDelPerm of one permission by name.
    /// @param cldbid the client's database id
    /// @param permsid the permission's name
    virtual void ClientDelPerm(std::int64_t cldbid, const std::string& permsid);
    /// The permissions of a client in one channel: `channelclientpermlist`.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permsid adds `-permsid`: the rows name the permissions instead of numbering them
    /// @param response emptied and filled, one array element per permission
    virtual void ChannelClientPermList(std::int64_t cid, std::int64_t cldbid, bool permsid,
                                       TGenericPermListResponse& response);
    /// Returns the record that ChannelClientPermList(cid, cldbid, permsid, response) fills.
    TGenericPermListResponse ChannelClientPermList(std::int64_t cid, std::int64_t cldbid, bool permsid);
    /// Grants permissions to a client in one channel: `channelclientaddperm`, one group of
    /// pairs per permission.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permid the permissions' ids
    /// @param permvalue their values, one per permission
    /// @throws TArgumentError when permvalue is shorter than permid
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid,
                                      const std::vector<std::int64_t>& permvalue);
    /// ChannelClientAddPerm with the permissions named.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permsid the permissions' names
    /// @param permvalue their values
    /// @throws TArgumentError when permvalue is shorter than permsid
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid,
                                      const std::vector<std::int64_t>& permvalue);
    /// ChannelClientAddPerm of one permission by id.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permid the permission's id
    /// @param permvalue its value
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, std::int64_t permid,
                                      std::int64_t permvalue);
    /// ChannelClientAddPerm of one permission by name.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permsid the permission's name
    /// @param permvalue its value
    virtual void ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const std::string& permsid,
                                      std::int64_t permvalue);
    /// Takes permissions from a client in one channel: `channelclientdelperm`, one group per
    /// permission.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permid the permissions' ids
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid);
    /// ChannelClientDelPerm with the permissions named.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permsid the permissions' names
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid);
    /// ChannelClientDelPerm of one permission by id.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permid the permission's id
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, std::int64_t permid);
    /// ChannelClientDelPerm of one permission by name.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permsid the permission's name
    virtual void ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const std::string& permsid);

    // Permission queries

    /// Every permission the server knows: `permissionlist`.
    /// @param newFormat adds `-new`: the reply puts the permission groups' boundaries
    ///     (group_id_end rows) before the permissions
    /// @param response emptied and filled: group_id_end from the boundary rows, the other
    ///     arrays one element per permission
    virtual void PermissionList(bool newFormat, TPermissionListResponse& response);
    /// Returns the record that PermissionList(newFormat, response) fills.
    TPermissionListResponse PermissionList(bool newFormat);
    /// The ids of permissions named: `permidgetbyname`, one group per name.
    /// @param permsid the permissions' names
    /// @param response emptied and filled, one array element per permission
    virtual void PermIDGetByName(const std::vector<std::string>& permsid, TPermIDGetByNameResponse& response);
    /// Returns the record that PermIDGetByName(permsid, response) fills.
    TPermIDGetByNameResponse PermIDGetByName(const std::vector<std::string>& permsid);
    /// The id of one permission named: `permidgetbyname`.
    /// @param permsid the permission's name
    /// @param response emptied and filled
    virtual void PermIDGetByName(const std::string& permsid, TPermIDGetByNameResponse& response);
    /// Returns the record that PermIDGetByName(permsid, response) fills.
    TPermIDGetByNameResponse PermIDGetByName(const std::string& permsid);
    /// Where a client's permissions in a channel come from: `permoverview`, one group per
    /// permission.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permid the permissions' ids; an id of 0 asks for every permission in effect
    /// @param response emptied and filled, one array element per assignment
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid,
                              TPermOverviewResponse& response);
    /// Returns the record that PermOverview(cid, cldbid, permid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid);
    /// PermOverview with the permissions named.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permsid the permissions' names
    /// @param response emptied and filled
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid,
                              TPermOverviewResponse& response);
    /// Returns the record that PermOverview(cid, cldbid, permsid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid);
    /// PermOverview of one permission by id.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permid the permission's id (0: every permission in effect)
    /// @param response emptied and filled
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, std::int64_t permid,
                              TPermOverviewResponse& response);
    /// Returns the record that PermOverview(cid, cldbid, permid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, std::int64_t permid);
    /// PermOverview of one permission by name.
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param permsid the permission's name
    /// @param response emptied and filled
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, const std::string& permsid,
                              TPermOverviewResponse& response);
    /// Returns the record that PermOverview(cid, cldbid, permsid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid, const std::string& permsid);
    /// PermOverview of every permission in effect (`permid=0`).
    /// @param cid the channel's id
    /// @param cldbid the client's database id
    /// @param response emptied and filled
    virtual void PermOverview(std::int64_t cid, std::int64_t cldbid, TPermOverviewResponse& response);
    /// Returns the record that PermOverview(cid, cldbid, response) fills.
    TPermOverviewResponse PermOverview(std::int64_t cid, std::int64_t cldbid);
    /// Where permissions are assigned: `permfind`, one group per permission.
    /// @param permid the permissions' ids
    /// @param response emptied and filled, one array element per assignment
    virtual void PermFind(const std::vector<std::int64_t>& permid, TPermFindResponse& response);
    /// Returns the record that PermFind(permid, response) fills.
    TPermFindResponse PermFind(const std::vector<std::int64_t>& permid);
    /// PermFind with the permissions named.
    /// @param permsid the permissions' names
    /// @param response emptied and filled
    virtual void PermFind(const std::vector<std::string>& permsid, TPermFindResponse& response);
    /// Returns the record that PermFind(permsid, response) fills.
    TPermFindResponse PermFind(const std::vector<std::string>& permsid);
    /// PermFind of one permission by id.
    /// @param permid the permission's id
    /// @param response emptied and filled
    virtual void PermFind(std::int64_t permid, TPermFindResponse& response);
    /// Returns the record that PermFind(permid, response) fills.
    TPermFindResponse PermFind(std::int64_t permid);
    /// PermFind of one permission by name.
    /// @param permsid the permission's name
    /// @param response emptied and filled
    virtual void PermFind(const std::string& permsid, TPermFindResponse& response);
    /// Returns the record that PermFind(permsid, response) fills.
    TPermFindResponse PermFind(const std::string& permsid);
    /// Resets every permission of the selected virtual server to its defaults: `permreset`.
    /// @param token set to the privilege key for the new server admin group ("" when the reply
    ///     names none)
    virtual void PermReset(std::string& token);
    /// Returns the token that PermReset(token) reads.
    std::string PermReset();

    // Permission lookup (also used by the error check)

    /// The query client's own value of a permission: `permget permid=...`. The error check
    /// calls it to name a missing permission (see ResolvePermNames).
    /// @param permid the permission's id
    /// @param response filled with permsid, permid and permvalue
    virtual void PermGet(std::int64_t permid, TPermGetResponse& response);
    /// Returns the record that PermGet(permid, response) fills.
    TPermGetResponse PermGet(std::int64_t permid);
    /// The query client's own value of a permission named: `permget permsid=...`.
    /// @param permsid the permission's name
    /// @param response filled with permsid, permid and permvalue
    virtual void PermGet(const std::string& permsid, TPermGetResponse& response);
    /// Returns the record that PermGet(permsid, response) fills.
    TPermGetResponse PermGet(const std::string& permsid);

    // Text messages and server log

    /// Sends a text message: `sendtextmessage`.
    /// @param targetmode 1 a client, 2 the query client's channel, 3 its virtual server
    ///     (TTextMessageTarget)
    /// @param target the client's id for targetmode 1; sent as given with the others
    /// @param msg the message
    virtual void SendTextMessage(std::uint8_t targetmode, std::int64_t target, const std::string& msg);
    /// SendTextMessage with the target mode named: to the client `target`, or to the channel or
    /// the server; the same line.
    /// @param targetmode where the message goes
    /// @param target the client's id for TTextMessageTarget::Client
    /// @param msg the message
    void SendTextMessage(TTextMessageTarget targetmode, std::int64_t target, const std::string& msg);
    /// The last entries of the server log: `logview limitcount=...`.
    /// @param limitcount how many entries at most
    /// @param response emptied and filled, one array element per entry
    virtual void LogView(std::uint16_t limitcount, TLogViewResponse& response);
    /// Returns the record that LogView(limitcount, response) fills.
    TLogViewResponse LogView(std::uint16_t limitcount);
    /// Server log entries before or after a time: `logview` with a comparator and a timestamp.
    /// The count-only form calls this one.
    /// @param limitcount how many entries at most
    /// @param comparator the comparison with the timestamp (such as '<' or '>'), sent as UTF-8
    /// @param timestamp the time compared with; negative leaves comparator and timestamp out
    /// @param response emptied and filled, one array element per entry
    virtual void LogView(std::uint16_t limitcount, char16_t comparator, std::int64_t timestamp,
                         TLogViewResponse& response);
    /// Returns the record that LogView(limitcount, comparator, timestamp, response) fills.
    TLogViewResponse LogView(std::uint16_t limitcount, char16_t comparator, std::int64_t timestamp);
    /// Raw lines of the server log, paged by position: the `logview` of servers that read the
    /// log file by position.
    /// @param lines how many lines at most (`lines`)
    /// @param reverse `reverse=1`: from the end backwards
    /// @param instance `instance=1`: the instance's log instead of the virtual server's
    /// @param begin_pos the byte position to start at (the last_pos of the previous page)
    /// @param response emptied and filled: one element of l per line, last_pos and file_size
    ///     (bytes; -1 when the reply names none)
    virtual void LogView(std::uint8_t lines, bool reverse, bool instance, std::int64_t begin_pos,
                         TLogView301Response& response);
    /// Returns the record that LogView(lines, reverse, instance, begin_pos, response) fills.
    TLogView301Response LogView(std::uint8_t lines, bool reverse, bool instance, std::int64_t begin_pos);
    /// Writes an entry into the server log: `logadd`.
    /// @param loglevel 1 error, 2 warning, 3 debug, 4 info
    /// @param logmsg the entry's text
    virtual void LogAdd(std::uint8_t loglevel, const std::string& logmsg);
    /// Sends a message to every client of every virtual server: `gm`.
    /// @param msg the message
    virtual void GM(const std::string& msg);

    // Privilege keys, offline messages, complaints and bans

    /// The privilege keys of the selected virtual server: `privilegekeylist`.
    /// @param response emptied and filled, one array element per key
    virtual void PrivilegeKeyList(TPrivelegeKeyListResponse& response);
    /// Returns the record that PrivilegeKeyList(response) fills.
    TPrivelegeKeyListResponse PrivilegeKeyList();
    /// Creates a privilege key: `privilegekeyadd`.
    /// @param tokentype false: a server group key; true: a channel group key (TTokenType)
    /// @param tokenid1 the server group's id, or the channel group's id
    /// @param tokenid2 the channel's id for a channel group key; a server group key sends 0
    /// @param tokendescription the key's description; "" leaves it out
    /// @param tokencustomset custom properties set on use ("ident=... value=...|..."); "" leaves
    ///     it out
    /// @param response filled with the new key (token)
    virtual void PrivilegeKeyAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                 const std::string& tokendescription, const std::string& tokencustomset,
                                 TPrivilegeKeyAddResponse& response);
    /// Returns the record that PrivilegeKeyAdd(tokentype, tokenid1, tokenid2, tokendescription, tokencustomset,
    /// response) fills.
    TPrivilegeKeyAddResponse PrivilegeKeyAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                             const std::string& tokendescription, const std::string& tokencustomset);
    /// PrivilegeKeyAdd with the key's kind named: tokentype is 1 for TTokenType::ChannelGroup, else
    /// 0; the same line.
    /// @param tokentype the kind of group the key grants
    /// @param tokenid1 the group's id
    /// @param tokenid2 the channel's id for a channel group key
    /// @param tokendescription the description; "" leaves it out
    /// @param tokencustomset custom properties set on use; "" leaves them out
    /// @param response filled with the new key
    void PrivilegeKeyAdd(TTokenType tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                         const std::string& tokendescription, const std::string& tokencustomset,
                         TPrivilegeKeyAddResponse& response);
    /// Creates a server group key: PrivilegeKeyAdd with tokentype false.
    /// @param tokenid1 the server group's id
    /// @param tokendescription the description; "" leaves it out
    /// @param tokencustomset custom properties set on use; "" leaves them out
    /// @param response filled with the new key
    virtual void PrivilegeKeyAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                 const std::string& tokencustomset, TPrivilegeKeyAddResponse& response);
    /// Returns the record that PrivilegeKeyAdd(tokenid1, tokendescription, tokencustomset, response) fills.
    TPrivilegeKeyAddResponse PrivilegeKeyAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                             const std::string& tokencustomset);
    /// Deletes a privilege key: `privilegekeydelete`.
    /// @param token the key
    virtual void PrivilegeKeyDelete(const std::string& token);
    /// Uses a privilege key for the query client: `privilegekeyuse`.
    /// @param token the key
    virtual void PrivilegeKeyUse(const std::string& token);
    /// The query client's offline messages: `messagelist`.
    /// @param response emptied and filled, one array element per message
    virtual void MessageList(TMessageListResponse& response);
    /// Returns the record that MessageList(response) fills.
    TMessageListResponse MessageList();
    /// Sends an offline message: `messageadd`.
    /// @param cluid the recipient's unique id
    /// @param subject the subject
    /// @param message the text
    virtual void MessageAdd(const std::string& cluid, const std::string& subject, const std::string& message);
    /// Deletes an offline message: `messagedel`.
    /// @param msgid the message's id
    virtual void MessageDel(std::int64_t msgid);
    /// Reads an offline message: `messageget`.
    /// @param msgid the message's id
    /// @param response filled
    virtual void MessageGet(std::int64_t msgid, TMessageGetResponse& response);
    /// Returns the record that MessageGet(msgid, response) fills.
    TMessageGetResponse MessageGet(std::int64_t msgid);
    /// Marks an offline message read or unread: `messageupdateflag`.
    /// @param msgid the message's id
    /// @param flag true: read (`flag=1`); false: unread (`flag=0`)
    virtual void MessageUpdateFlag(std::int64_t msgid, bool flag);
    /// Every complaint: `complainlist` without a target.
    /// @param response emptied and filled, one array element per complaint
    virtual void ComplainList(TComplainListResponse& response);
    /// Returns the record that ComplainList(response) fills.
    TComplainListResponse ComplainList();
    /// The complaints about one client: `complainlist tcldbid=...`.
    /// @param tcldbid the database id of the client complained about; negative lists every
    ///     complaint
    /// @param response emptied and filled
    virtual void ComplainList(std::int64_t tcldbid, TComplainListResponse& response);
    /// Returns the record that ComplainList(tcldbid, response) fills.
    TComplainListResponse ComplainList(std::int64_t tcldbid);
    /// Files a complaint about a client: `complainadd`.
    /// @param tcldbid the database id of the client complained about
    /// @param message the complaint
    virtual void ComplainAdd(std::int64_t tcldbid, const std::string& message);
    /// Deletes every complaint about a client: `complaindelall`.
    /// @param tcldbid the database id of the client complained about
    virtual void ComplainDelAll(std::int64_t tcldbid);
    /// Deletes one complaint: `complaindel`.
    /// @param tcldbid the database id of the client complained about
    /// @param fcldbid the database id of the client who complained
    virtual void ComplainDel(std::int64_t tcldbid, std::int64_t fcldbid);
    /// Bans an online client: `banclient` (the reason goes out even when empty).
    /// @param clid the client's id
    /// @param time the ban's length in s; 0: for ever
    /// @param banreason the reason
    /// @param response filled with the ids of the bans made (one per identity of the client;
    ///     -1 for each the reply lacks)
    virtual void BanClient(std::int64_t clid, std::int64_t time, const std::string& banreason,
                           TBanClientResponse& response);
    /// Returns the record that BanClient(clid, time, banreason, response) fills.
    TBanClientResponse BanClient(std::int64_t clid, std::int64_t time, const std::string& banreason);
    /// The bans of the selected virtual server: `banlist`.
    /// @param response emptied and filled, one array element per ban
    virtual void BanList(TBanListResponse& response);
    /// Returns the record that BanList(response) fills.
    TBanListResponse BanList();
    /// Adds a ban rule: `banadd`; only the identities given are matched.
    /// @param ip an address pattern (a regular expression); "" leaves `ip` out
    /// @param name a nickname pattern; "" leaves `name` out
    /// @param uid a unique id; "" leaves `uid` out
    /// @param time the ban's length in s; 0: for ever
    /// @param banreason the reason (sent even when empty)
    /// @param banid set to the new ban's id; -1 when the reply names none
    virtual void BanAdd(const std::string& ip, const std::string& name, const std::string& uid, std::int64_t time,
                        const std::string& banreason, std::int64_t& banid);
    /// Returns the new banid that BanAdd(ip, name, uid, time, banreason, banid) reads.
    std::int64_t BanAdd(const std::string& ip, const std::string& name, const std::string& uid, std::int64_t time,
                        const std::string& banreason);
    /// Deletes a ban: `bandel`.
    /// @param banid the ban's id
    virtual void BanDel(std::int64_t banid);
    /// Deletes every ban of the selected virtual server: `bandelall`.
    virtual void BanDelAll();
    /// The privilege keys: another name for PrivilegeKeyList, sending `privilegekeylist`.
    /// @param response emptied and filled, one array element per key
    virtual void TokenList(TPrivelegeKeyListResponse& response);
    /// Returns the record that TokenList(response) fills.
    TPrivelegeKeyListResponse TokenList();
    /// Creates a privilege key: another name for PrivilegeKeyAdd, sending `privilegekeyadd`.
    /// @param tokentype false: a server group key; true: a channel group key
    /// @param tokenid1 the group's id
    /// @param tokenid2 the channel's id for a channel group key; a server group key sends 0
    /// @param tokendescription the description; "" leaves it out
    /// @param tokencustomset custom properties set on use; "" leaves them out
    /// @param response filled with the new key
    virtual void TokenAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                          const std::string& tokendescription, const std::string& tokencustomset,
                          TPrivilegeKeyAddResponse& response);
    /// Returns the record that TokenAdd(tokentype, tokenid1, tokenid2, tokendescription, tokencustomset, response)
    /// fills.
    TPrivilegeKeyAddResponse TokenAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                      const std::string& tokendescription, const std::string& tokencustomset);
    /// TokenAdd with the key's kind named, as PrivilegeKeyAdd; the same line.
    /// @param tokentype the kind of group the key grants
    /// @param tokenid1 the group's id
    /// @param tokenid2 the channel's id for a channel group key
    /// @param tokendescription the description; "" leaves it out
    /// @param tokencustomset custom properties set on use; "" leaves them out
    /// @param response filled with the new key
    void TokenAdd(TTokenType tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                  const std::string& tokendescription, const std::string& tokencustomset,
                  TPrivilegeKeyAddResponse& response);
    /// Creates a server group key: calls PrivilegeKeyAdd with tokentype false.
    /// @param tokenid1 the server group's id
    /// @param tokendescription the description; "" leaves it out
    /// @param tokencustomset custom properties set on use; "" leaves them out
    /// @param response filled with the new key
    virtual void TokenAdd(std::int64_t tokenid1, const std::string& tokendescription, const std::string& tokencustomset,
                          TPrivilegeKeyAddResponse& response);
    /// Returns the record that TokenAdd(tokenid1, tokendescription, tokencustomset, response) fills.
    TPrivilegeKeyAddResponse TokenAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                      const std::string& tokencustomset);
    /// Deletes a privilege key: another name for PrivilegeKeyDelete, sending
    /// `privilegekeydelete`.
    /// @param token the key
    virtual void TokenDelete(const std::string& token);
    /// Uses a privilege key: another name for PrivilegeKeyUse, sending `privilegekeyuse`.
    /// @param token the key
    virtual void TokenUse(const std::string& token);

    // WebQuery API keys (created over the raw query or SSH, used over WebQuery)
    /// Creates an API key for WebQuery ("apikeyadd").
    /// @param scope "manage", "write" or "read".
    /// @param lifetimeDays days until the key expires, 0 for a key without end; negative: the
    /// server's default (14 days).
    /// @param response the key (shown only this once) and what it allows.
    /// @throws TTS3Error when the server refuses.
    virtual void ApiKeyAdd(const std::string& scope, std::int64_t lifetimeDays, TApiKeyAddResponse& response);
    /// Returns the record that ApiKeyAdd(scope, lifetimeDays, response) fills.
    TApiKeyAddResponse ApiKeyAdd(const std::string& scope, std::int64_t lifetimeDays = -1);
    /// Lists the API keys of the client logged in ("apikeylist"), without the keys themselves.
    /// @throws TTS3Error when the server refuses.
    virtual void ApiKeyList(TApiKeyListResponse& response);
    /// Returns the record that ApiKeyList(response) fills.
    TApiKeyListResponse ApiKeyList();
    /// Deletes the API key `id` ("apikeydel").
    /// @throws TTS3Error when the server refuses.
    virtual void ApiKeyDel(std::int64_t id);

    // File transfer

    /// Sets up an upload into a channel's file area: `ftinitupload`. The data then goes over a
    /// TCP connection of its own to the port named (the key first, then the bytes from seekpos).
    /// @param clientftfid a transfer id of the caller's choice, echoed in the reply
    /// @param name the file's path in the file area, such as "/a.txt"
    /// @param cid the channel's id (0: the server's area of icons and avatars)
    /// @param cpw the channel's password (sent even when empty)
    /// @param size the file's size in bytes
    /// @param overwrite `overwrite=1`: replace a file of that name
    /// @param resume `resume=1`: continue a broken upload (excludes overwrite)
    /// @param response filled with the transfer's key (ftkey), port, serverftfid and seekpos; left
    ///     as it was when the server refuses
    /// @throws TTS3FtInitError when the server refuses the transfer with a status row
    virtual void FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                              const std::string& cpw, std::int64_t size, bool overwrite, bool resume,
                              TFtInitUploadResponse& response);
    /// Returns the record that FtInitUpload(clientftfid, name, cid, cpw, size, overwrite, resume, response) fills.
    TFtInitUploadResponse FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                       const std::string& cpw, std::int64_t size, bool overwrite, bool resume);
    /// FtInitUpload into a channel without a password (`cpw=` empty).
    /// @param clientftfid a transfer id of the caller's choice
    /// @param name the file's path in the file area
    /// @param cid the channel's id
    /// @param size the file's size in bytes
    /// @param overwrite replace a file of that name
    /// @param resume continue a broken upload
    /// @param response filled as by the form with a password
    /// @throws TTS3FtInitError when the server refuses the transfer
    virtual void FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid, std::int64_t size,
                              bool overwrite, bool resume, TFtInitUploadResponse& response);
    /// Returns the record that FtInitUpload(clientftfid, name, cid, size, overwrite, resume, response) fills.
    TFtInitUploadResponse FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                       std::int64_t size, bool overwrite, bool resume);
    /// Sets up a download from a channel's file area: `ftinitdownload`. The data then comes
    /// over a TCP connection of its own to the port named (the key first, then size bytes).
    /// @param clientftfid a transfer id of the caller's choice, echoed in the reply
    /// @param name the file's path in the file area, such as "/a.txt"
    /// @param cid the channel's id
    /// @param cpw the channel's password (sent even when empty)
    /// @param seekpos the byte offset to start at (0: the whole file)
    /// @param response filled with the transfer's key (ftkey), port, serverftfid and size (bytes
    ///     to come); left as it was when the server refuses
    /// @throws TTS3FtInitError when the server refuses the transfer with a status row
    virtual void FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                const std::string& cpw, std::int64_t seekpos, TFtInitDownloadResponse& response);
    /// Returns the record that FtInitDownload(clientftfid, name, cid, cpw, seekpos, response) fills.
    TFtInitDownloadResponse FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                           const std::string& cpw, std::int64_t seekpos);
    /// FtInitDownload from a channel without a password (`cpw=` empty).
    /// @param clientftfid a transfer id of the caller's choice
    /// @param name the file's path in the file area
    /// @param cid the channel's id
    /// @param seekpos the byte offset to start at
    /// @param response filled as by the form with a password
    /// @throws TTS3FtInitError when the server refuses the transfer
    virtual void FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                std::int64_t seekpos, TFtInitDownloadResponse& response);
    /// Returns the record that FtInitDownload(clientftfid, name, cid, seekpos, response) fills.
    TFtInitDownloadResponse FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                           std::int64_t seekpos);
    /// The file transfers running on the server: `ftlist`.
    /// @param response emptied and filled, one array element per transfer
    virtual void FtList(TFtListResponse& response);
    /// Returns the record that FtList(response) fills.
    TFtListResponse FtList();
    /// The files of a directory in a channel's file area: `ftgetfilelist`.
    /// @param cid the channel's id
    /// @param cpw the channel's password (sent even when empty)
    /// @param path the directory, such as "/"
    /// @param response emptied and filled: cid and path of the directory, one array element per
    ///     file
    virtual void FtGetFileList(std::int64_t cid, const std::string& cpw, const std::string& path,
                               TFtGetFileListResponse& response);
    /// Returns the record that FtGetFileList(cid, cpw, path, response) fills.
    TFtGetFileListResponse FtGetFileList(std::int64_t cid, const std::string& cpw, const std::string& path);
    /// FtGetFileList of a channel without a password (`cpw=` empty).
    /// @param cid the channel's id
    /// @param path the directory
    /// @param response emptied and filled
    virtual void FtGetFileList(std::int64_t cid, const std::string& path, TFtGetFileListResponse& response);
    /// Returns the record that FtGetFileList(cid, path, response) fills.
    TFtGetFileListResponse FtGetFileList(std::int64_t cid, const std::string& path);
    /// Information on files of several channels: `ftgetfileinfo`, one group (cid, cpw, name)
    /// per file.
    /// @param cid the channels' ids, one per file
    /// @param cpw the channels' passwords, one per file
    /// @param name the files' paths
    /// @param response emptied and filled, one array element per file
    /// @throws TArgumentError when cpw or name is shorter than cid (nothing is sent)
    virtual void FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& cpw,
                               const std::vector<std::string>& name, TFtGetFileInfoResponse& response);
    /// Returns the record that FtGetFileInfo(cid, cpw, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& cpw,
                                         const std::vector<std::string>& name);
    /// FtGetFileInfo of files in channels without a password (each `cpw=` empty).
    /// @param cid the channels' ids, one per file
    /// @param name the files' paths
    /// @param response emptied and filled
    /// @throws TArgumentError when name is shorter than cid
    virtual void FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response);
    /// Returns the record that FtGetFileInfo(cid, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& name);
    /// Information on files of one channel: `ftgetfileinfo cid=... cpw=...` followed by one
    /// `name` pair per file.
    /// @param cid the channel's id
    /// @param cpw the channel's password (sent even when empty)
    /// @param name the files' paths
    /// @param response emptied and filled, one array element per file
    virtual void FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response);
    /// Returns the record that FtGetFileInfo(cid, cpw, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::string& cpw,
                                         const std::vector<std::string>& name);
    /// FtGetFileInfo of files of one channel without a password.
    /// @param cid the channel's id
    /// @param name the files' paths
    /// @param response emptied and filled
    virtual void FtGetFileInfo(std::int64_t cid, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response);
    /// Returns the record that FtGetFileInfo(cid, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::vector<std::string>& name);
    /// Information on one file: `ftgetfileinfo` with one group.
    /// @param cid the channel's id
    /// @param cpw the channel's password (sent even when empty)
    /// @param name the file's path
    /// @param response emptied and filled
    virtual void FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::string& name,
                               TFtGetFileInfoResponse& response);
    /// Returns the record that FtGetFileInfo(cid, cpw, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::string& name);
    /// Information on one file of a channel without a password.
    /// @param cid the channel's id
    /// @param name the file's path
    /// @param response emptied and filled
    virtual void FtGetFileInfo(std::int64_t cid, const std::string& name, TFtGetFileInfoResponse& response);
    /// Returns the record that FtGetFileInfo(cid, name, response) fills.
    TFtGetFileInfoResponse FtGetFileInfo(std::int64_t cid, const std::string& name);
    /// Stops a running transfer: `ftstop`.
    /// @param serverftfid the transfer's id as the server gave it (serverftfid)
    /// @param deleteFlag sent as `delete`: true also deletes the part transferred
    virtual void FtStop(std::int64_t serverftfid, bool deleteFlag);
    /// Deletes files: `ftdeletefile`, one `name` group per file.
    /// @param cid the channel's id
    /// @param cpw the channel's password (sent even when empty)
    /// @param name the files' paths
    virtual void FtDeleteFile(std::int64_t cid, const std::string& cpw, const std::vector<std::string>& name);
    /// FtDeleteFile of one file.
    /// @param cid the channel's id
    /// @param cpw the channel's password
    /// @param name the file's path
    virtual void FtDeleteFile(std::int64_t cid, const std::string& cpw, const std::string& name);
    /// FtDeleteFile of files in a channel without a password.
    /// @param cid the channel's id
    /// @param name the files' paths
    virtual void FtDeleteFile(std::int64_t cid, const std::vector<std::string>& name);
    /// FtDeleteFile of one file in a channel without a password.
    /// @param cid the channel's id
    /// @param name the file's path
    virtual void FtDeleteFile(std::int64_t cid, const std::string& name);
    /// Creates a directory: `ftcreatedir`.
    /// @param cid the channel's id
    /// @param cpw the channel's password (sent even when empty)
    /// @param dirname the directory's path, such as "/docs"
    virtual void FtCreateDir(std::int64_t cid, const std::string& cpw, const std::string& dirname);
    /// Renames or moves a file within a channel's file area: `ftrenamefile`.
    /// @param cid the channel's id
    /// @param cpw the channel's password (sent even when empty)
    /// @param oldname the file's path
    /// @param newname its new path
    virtual void FtRenameFile(std::int64_t cid, const std::string& cpw, const std::string& oldname,
                              const std::string& newname);
    /// Moves a file into the file area of another channel: `ftrenamefile` with `tcid`, `tcpw`.
    /// @param cid the channel's id
    /// @param cpw its password (sent even when empty)
    /// @param tcid the target channel's id
    /// @param tcpw the target channel's password (sent even when empty)
    /// @param oldname the file's path
    /// @param newname its path in the target channel
    virtual void FtRenameFile(std::int64_t cid, const std::string& cpw, std::int64_t tcid, const std::string& tcpw,
                              const std::string& oldname, const std::string& newname);
    /// FtRenameFile within a channel without a password.
    /// @param cid the channel's id
    /// @param oldname the file's path
    /// @param newname its new path
    virtual void FtRenameFile(std::int64_t cid, const std::string& oldname, const std::string& newname);
    /// FtRenameFile into another channel, both without a password.
    /// @param cid the channel's id
    /// @param tcid the target channel's id
    /// @param oldname the file's path
    /// @param newname its path in the target channel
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
    /// @param cid the channel (0 for the server's icons)
    /// @param name the server's path, e.g. "/file.txt"
    /// @param data the bytes; with options.resume its first `seekpos` bytes are skipped
    /// @param size the file's whole size
    /// @param options as above
    /// @return the bytes sent this time, the file's size and the server's transfer id
    /// @throws TFileTransferError as above, also when `data` ends before `size` bytes
    virtual TFileTransferResult UploadFile(std::int64_t cid, const std::string& name, std::istream& data,
                                           std::uint64_t size, const TFileTransferOptions& options = {});
    /// Downloads channel `cid`'s file `name` into the file `target`: ftinitdownload through the
    /// normal command path, the bytes over a data connection of their own, written as they come.
    /// Without options.resume the target is emptied once the server has accepted; with it the
    /// download continues from the bytes the target already holds. A download that fails leaves
    /// the target with the bytes it held plus those that arrived, never its full size, so that a
    /// resume continues it.
    /// @param cid the channel (0 for the server's icons)
    /// @param name the server's path, e.g. "/file.txt"
    /// @param target the local file, created if missing
    /// @param options password, resume, data host and port, time limit, progress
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

    /// Registers for notifications of one event source: `servernotifyregister event=...`. Only
    /// the threaded client reads and delivers them.
    /// @param event "server", "textserver", "textchannel", "textprivate" or "tokenused";
    ///     TeamSpeak 6 also "bans"
    virtual void ServerNotifyRegister(const std::string& event);
    /// Registers for notifications of a source with an id: `servernotifyregister event=... id=...`.
    /// @param event the source, such as "channel"
    /// @param id for "channel" the channel's id, 0 for every channel
    virtual void ServerNotifyRegister(const std::string& event, std::int64_t id);
    /// Drops every registration: `servernotifyunregister`.
    virtual void ServerNotifyUnregister();
    /// Drops the registrations of one event: `servernotifyunregister event=...`. TeamSpeak 6
    /// drops only that event's; TeamSpeak 3 ignores the event and drops every registration, and
    /// Registrations() follows the server's dialect.
    /// @param event the source, such as "textprivate"
    virtual void ServerNotifyUnregister(const std::string& event);

    // Custom properties, plugin commands and the remaining commands

    /// The clients whose custom property matches a pattern: `customsearch`.
    /// @param ident the property's name
    /// @param pattern the value searched for (`%` matches any text)
    /// @param response emptied and filled, one array element per match
    virtual void CustomSearch(const std::string& ident, const std::string& pattern, TCustomSearchResponse& response);
    /// Returns the record that CustomSearch(ident, pattern, response) fills.
    TCustomSearchResponse CustomSearch(const std::string& ident, const std::string& pattern);
    /// The custom properties of a client: `custominfo`.
    /// @param cldbid the client's database id
    /// @param response emptied and filled: cldbid from the first row, one array element per
    ///     property
    virtual void CustomInfo(std::int64_t cldbid, TCustomInfoResponse& response);
    /// Returns the record that CustomInfo(cldbid, response) fills.
    TCustomInfoResponse CustomInfo(std::int64_t cldbid);
    /// Sends a plugin command to the clients' plugins: `plugincmd` without a target.
    /// @param name the plugin's command name
    /// @param data the command's data
    /// @param targetmode the target mode as the server numbers it, sent in decimal
    virtual void PluginCmd(const std::string& name, const std::string& data, std::uint8_t targetmode);
    /// Sends a plugin command to one target: `plugincmd` with `target` after `targetmode`.
    /// @param name the plugin's command name
    /// @param data the command's data
    /// @param target the target's id (such as a client's)
    /// @param targetmode the target mode as the server numbers it, sent in decimal
    virtual void PluginCmd(const std::string& name, const std::string& data, std::int64_t target,
                           std::uint8_t targetmode);
    /// Sends the bare command `dummy_connectfailed` and checks the reply.
    virtual void DummyConnectFailed();
    /// Sends the bare command `dummy_connectionlost` and checks the reply.
    virtual void DummyConnectionLost();
    /// Sends the bare command `dummy_newip` and checks the reply.
    virtual void DummyNewIP();
    /// Sends the bare command `connectioninfoautoupdate` and checks the reply.
    virtual void ConnectionInfoAutoUpdate();
    /// Sends the bare command `setconnectioninfo` and checks the reply.
    virtual void SetConnectionInfo();
    /// Sends the bare command `clientsitereport` and checks the reply.
    virtual void ClientSiteReport();
    /// Sends the bare command `verifyserverpassword` (no password) and checks the reply.
    virtual void VerifyServerPassword();
    /// Sends the bare command `verifychannelpassword` (no password) and checks the reply.
    virtual void VerifyChannelPassword();

protected:
    /// The clock of the keepalive and the flood pacing.
    using Clock = std::chrono::steady_clock;

    /// One line on the wire and, when waited for, its reply into ReplyLines; SendCommand adds
    /// the flood retries and the session memory around it. Parameters as SendCommand's.
    /// @param command the whole line without its line end
    /// @param waitForReply wait for the reply
    /// @param appendLineEnd add the line end
    /// @throws TConnectionError, TArgumentError, TTimeoutError, TReplyTooLargeError as
    ///     SendCommand
    virtual void SendLine(const std::string& command, bool waitForReply, bool appendLineEnd);
    /// Sends one line of the session being built again and returns its error line.
    /// @param line a remembered line (login, use, clientupdate, servernotifyregister)
    /// @return the reply's error line
    /// @throws TTimeoutError or TConnectionError when no reply comes
    virtual TError ReplayLine(const std::string& line);
    /// Sends the remembered session's lines in order.
    /// @throws TTS3Error for the first line the server refuses
    void ReplaySession();
    /// Waits for the next send slot of the flood pacing.
    /// @return false when the client is being destroyed
    bool AwaitSendSlot();
    /// Decides on a reply refused for flooding (524) with control enabled: paces from now on.
    /// @param reply the reply's error line
    /// @param control the flood settings of this command
    /// @param retries how often the line has been sent again already
    /// @return whether the line goes again
    bool FloodRetryDue(const TError& reply, const TFloodControl& control, std::int32_t retries);
    /// Waits the time a flood refusal names (FloodRetryDue has checked it against the cap).
    /// @param refusal the refusal's error line
    /// @return false when the client is being destroyed or its connection has ended
    bool AwaitFloodHint(const TError& refusal);
    /// The wait before a refused line goes again; the threaded client also ends it when its
    /// connection ends.
    /// @param wait how long to wait
    /// @return false when it was cut short because the client is being destroyed (the threaded
    ///     client: or its connection ended)
    virtual bool AwaitRetry(std::chrono::milliseconds wait);
    /// Records that a line went out now (for the keepalive).
    void NoteSent() { LastSent = Clock::now().time_since_epoch().count(); }
    /// Whether KeepAliveInterval (if above 0) has passed since the last line went out.
    /// @return true when a keepalive is due
    bool KeepAliveDue() const;
    /// The whole reply's limit (ReplyDeadline) for a reply time-out.
    /// @param replyTimeoutMs the read time-out in ms, negative for none
    /// @return the limit in ms; negative: none
    std::int32_t DeadlineFor(std::int32_t replyTimeoutMs) const;

    /// Ends the use of the reply that a command method has read; a hook for subclasses, called
    /// once per command method, on every way out, before the client is free for other threads.
    virtual void FinishReply() {}

    /// The client's turn for one command method: taken before its line goes out, so that no other
    /// thread's command comes between its line, its reply and the reading of the reply; ends with
    /// FinishReply when the method returns or raises. Held by the method's own thread only.
    class TReplyScope {
    public:
        /// Takes the client's turn, waiting while another thread's command runs.
        /// @param client the client whose turn it is
        /// @throws TConnectionError when the client no longer takes commands (the threaded
        ///     client being destroyed)
        explicit TReplyScope(TQuorinTS3& client) : client_(&client) {
            if (!client.Floor.Take())
                throw TConnectionError(messages::Fill(messages::NotConnected, {client.LastCommand}));
        }
        /// Takes over the turn of `other`, which then holds none.
        /// @param other the scope handed on
        TReplyScope(TReplyScope&& other) noexcept : client_(std::exchange(other.client_, nullptr)) {}
        TReplyScope& operator=(TReplyScope&&) = delete;  ///< Not assignable: a turn is handed on only by moving.
        /// Runs FinishReply and frees the client for the next command.
        ~TReplyScope() {
            if (!client_) return;
            client_->FinishReply();
            client_->Floor.Give();
        }

    private:
        TQuorinTS3* client_;
    };

    /// Starts a command line with this client's escaping, for the command methods of a subclass.
    /// @param command the command word, such as "clientlist"
    /// @return the line builder; add pairs and options and pass it to Execute
    TCommandLine Cmd(std::string_view command) const { return TCommandLine(*this, command); }
    /// Sends the line, waits for the reply and runs CheckError.
    /// @param line the line built with Cmd
    /// @return the client's turn; keep it while the reply is read (DataLine, ReadRows)
    /// @throws TTS3Error for an error reply, and what SendCommand raises
    [[nodiscard]] TReplyScope Execute(const TCommandLine& line);
    /// Sends the line and waits for the reply, without the error check.
    /// @param line the line built with Cmd
    /// @return the client's turn; keep it while the reply is read
    /// @throws what SendCommand raises
    [[nodiscard]] TReplyScope Request(const TCommandLine& line);
    /// Reads the last reply's error line into `error`.
    /// @param error filled with the error line's fields and LastCommand
    /// @return true when the reply is a failure to raise (not 0, nor 1281 with IgnoreEmptyResult)
    /// @throws TConnectionError when there is no reply yet
    bool ReadErrorLine(TError& error);
    /// Reads the fields an error line carries (all but the command).
    /// @param line the error line
    /// @param error filled with id, msg, failed_permid and extra_msg; failed_perm emptied
    static void ReadErrorFields(std::string_view line, TError& error);
    /// Fills error.failed_perm ("#id (name)"); asks the server with `permget` (see
    /// ResolvePermNames) unless the failed command was a permission lookup itself.
    /// @param error the error whose failed_permid is named
    void NameFailedPermission(TError& error);
    /// The data line of the last reply, without a copy.
    /// @return the line before the error line; empty when there is none
    std::string_view DataLine() const;

    /// The command's bytes as they go on the wire; sets LastCommand.
    /// @param command the line without its line end
    /// @param appendLineEnd add the line end
    /// @return the bytes to write
    /// @throws TArgumentError for a raw CR or LF in the command
    std::string EncodeCommand(const std::string& command, bool appendLineEnd);
    /// Turns a complete reply's bytes into ReplyLines, through DecodeUTF8.
    /// @param bytes the reply as received, line ends included
    void PublishReply(std::string bytes);
    /// Whether DecodeUTF8 is known to be the library's own, which lets a reply be decoded in place
    /// instead of through a copy: true for the library's own classes, false for a subclass, which
    /// may replace DecodeUTF8 (and may override this to say it does not).
    /// @return true when DecodeUTF8 is the library's own
    virtual bool DecodeUTF8IsOwn() const;
    /// Writes bytes to the traffic log, if there is one.
    /// @param bytes sent or received bytes
    void LogTraffic(std::string_view bytes);
    /// Every complete received line passes here once, in order: logged, and the greeting's lines
    /// read for the dialect. Called by one thread at a time.
    /// @param line the line as received
    void TakeLine(std::string_view line);

    /// Raises, saying why, when no command can be sent any more.
    /// @param command the line about to be sent (its first word goes into the message)
    /// @throws TConnectionError when UnusableReason is set or the connection is not open
    void RequireUsable(const std::string& command) const;
    /// Why the connection cannot be used any more; empty while it can.
    std::string UnusableReason;

    /// Clears what belongs to the closed connection, before a new one is made.
    void ForgetConnection();

    std::unique_ptr<TByteStream> Connection;  ///< The transport; guarded by Busy while a line is sent and read.
    std::unique_ptr<TTrafficLog> LogStream;   ///< The traffic log; null when none is written.
    TReplyFramer Framer{false};               ///< Cuts the received bytes into lines and replies.
    TFloodPacer Pacer;                        ///< The send times of the flood pacing.
    TSessionMemory Session;                   ///< The session's lines remembered for Reconnect.
    /// Given when the client is being destroyed: ends its waits.
    TStopSignal Stopping;
    /// When the last line went out, as Clock ticks since its epoch (for the keepalive).
    std::atomic<Clock::rep> LastSent{Clock::now().time_since_epoch().count()};
    /// Guards the connection, the framer and the counts below while a line is sent and read.
    std::mutex Busy;
    /// Taken by each command for its send and kept while its method reads the reply.
    TCommandFloor Floor;
    /// Replies still to come of commands that timed out or were sent without waiting; each is
    /// dropped when it completes.
    std::size_t OwedReplies = 0;
    /// Set by a reconnect until the first line goes out.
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
