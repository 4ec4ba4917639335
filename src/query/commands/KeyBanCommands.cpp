/*
 * Sends the query commands for privilege keys, messages, complaints and bans, and turns their
 * replies into the caller's records. A method starts a line with Cmd, chains its parameters and
 * passes it to Execute; where the command returns data, the method then reads it through
 * DataLine() or ReplyLines. Both belong to the client object and not to the call, so a read has to
 * follow the Execute of its own command. The tables at the top pair the key names of a reply with
 * record members, and ReadRows or ReadFields fills a record from them.
 */
#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/KeyBanRecords.h"

namespace quorin {
namespace {

using K = TPrivelegeKeyListResponse;
// The strings must match the keys of the reply exactly. The list writes token_id1 and token_id2,
// while the add command takes tokenid1 and tokenid2, so the two spellings can't be unified.
// TokenList reads through this table too.
const TArrayTable<K> PrivilegeKeyListFields = {
    ArrayField("token", &K::token),
    ArrayField("token_type", &K::token_type),
    ArrayField("token_id1", &K::token_id1),
    ArrayField("token_id2", &K::token_id2),
    ArrayField("token_created", &K::token_created),
    ArrayField("token_description", &K::token_description),
};

// A new key comes back as a single value, hence a plain field table read by ReadFields and not an
// array table read by ReadRows.
const TFieldTable<TPrivilegeKeyAddResponse> PrivilegeKeyAddFields = {
    Field("token", &TPrivilegeKeyAddResponse::token),
};

using ML = TMessageListResponse;
// Rows of the list have the read flag but no message text; the text is read by MessageGet, which
// takes a msgid from here.
const TArrayTable<ML> MessageListFields = {
    ArrayField("msgid", &ML::msgid),         ArrayField("cluid", &ML::cluid),
    ArrayField("subject", &ML::subject),     ArrayField("timestamp", &ML::timestamp),
    ArrayField("flag_read", &ML::flag_read),
};

using MG = TMessageGetResponse;
// Describes one message, so these are single fields. Compared with the list it adds the text and
// has no read flag.
const TFieldTable<MG> MessageGetFields = {
    Field("msgid", &MG::msgid),     Field("cluid", &MG::cluid),         Field("subject", &MG::subject),
    Field("message", &MG::message), Field("timestamp", &MG::timestamp),
};

using C = TComplainListResponse;
// The t fields concern the client complained about, the f fields the client who complained. The
// tcldbid and fcldbid of one row are the two arguments ComplainDel needs.
const TArrayTable<C> ComplainListFields = {
    ArrayField("tcldbid", &C::tcldbid), ArrayField("tname", &C::tname),     ArrayField("fcldbid", &C::fcldbid),
    ArrayField("fname", &C::fname),     ArrayField("message", &C::message), ArrayField("timestamp", &C::timestamp),
};

using B = TBanListResponse;
// The ip, name and uid keys are the same three identities BanAdd can send, and the banid of a row
// is what BanDel takes.
const TArrayTable<B> BanListFields = {
    ArrayField("banid", &B::banid),
    ArrayField("ip", &B::ip),
    ArrayField("name", &B::name),
    ArrayField("uid", &B::uid),
    ArrayField("created", &B::created),
    ArrayField("duration", &B::duration),
    ArrayField("invokername", &B::invokername),
    ArrayField("invokercldbid", &B::invokercldbid),
    ArrayField("invokeruid", &B::invokeruid),
    ArrayField("reason", &B::reason),
    ArrayField("enforcements", &B::enforcements),
};

// Both sets of privilege key methods send this line. A key of type 0 (server group) has no
// channel, so its second id always goes out as 0.
TCommandLine PrivilegeKeyAddLine(TCommandLine line, bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                 const std::string& tokendescription, const std::string& tokencustomset) {
    // The result of the chain is dropped and line itself is returned, so this relies on the Param
    // calls changing line in place. For a server group key, a tokenid2 of -1 is replaced here:
    // tokentype false, tokenid1 6 and tokenid2 -1 go out with 6 and 0.
    line.Param("tokentype", tokentype)
        .Param("tokenid1", tokenid1)
        .Param("tokenid2", tokentype ? tokenid2 : 0)
        .OptionalParam("tokendescription", tokendescription)
        .OptionalParam("tokencustomset", tokencustomset);
    // The parameter is a local copy, so returning it by name moves it out.
    return line;
}

// The n-th ban id of a client ban reply, which gives each id a line of its own (one per identity
// of the client), -1 when there is none. Lines without an id are passed over: the first reply of a
// connection carries the server's greeting in front.
std::int64_t NthBanId(const std::vector<std::string>& replyLines, std::size_t n) {
    // The last line of the reply is never searched. Writing the bound as i + 1 < size() also
    // covers an empty reply: size() - 1 would wrap around to a huge unsigned number there.
    for (std::size_t i = 0; i + 1 < replyLines.size(); ++i) {
        if (!FindValue(replyLines[i], "banid")) continue;
        // n counts down only on lines that hold an id. With the lines greeting, banid=5, banid=6
        // and a closing line, n = 1 passes the greeting, drops to 0 at banid=5 and returns 6 at
        // the next line.
        if (n-- == 0) return ReadNumber(replyLines[i], "banid");
    }
    // Reached when the reply is empty or has n or fewer ids.
    return -1;
}

}  // namespace

void TQuorinTS3::PrivilegeKeyList(TPrivelegeKeyListResponse& response) {
    const auto reply = Execute(Cmd("privilegekeylist"));
    ReadRows(DataLine(), response, PrivilegeKeyListFields);
}

void TQuorinTS3::PrivilegeKeyAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                 const std::string& tokendescription, const std::string& tokencustomset,
                                 TPrivilegeKeyAddResponse& response) {
    const auto reply = Execute(
        PrivilegeKeyAddLine(Cmd("privilegekeyadd"), tokentype, tokenid1, tokenid2, tokendescription, tokencustomset));
    ReadFields(DataLine(), response, PrivilegeKeyAddFields);
}

void TQuorinTS3::PrivilegeKeyAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                 const std::string& tokencustomset, TPrivilegeKeyAddResponse& response) {
    // Short form for server group keys: false selects type 0, and the -1 never reaches the server
    // because PrivilegeKeyAddLine sends 0 in its place.
    PrivilegeKeyAdd(false, tokenid1, -1, tokendescription, tokencustomset, response);
}

void TQuorinTS3::PrivilegeKeyDelete(const std::string& token) {
    const auto reply = Execute(Cmd("privilegekeydelete").Param("token", token));
}

void TQuorinTS3::PrivilegeKeyUse(const std::string& token) {
    const auto reply = Execute(Cmd("privilegekeyuse").Param("token", token));
}

void TQuorinTS3::MessageList(TMessageListResponse& response) {
    const auto reply = Execute(Cmd("messagelist"));
    ReadRows(DataLine(), response, MessageListFields);
}

void TQuorinTS3::MessageAdd(const std::string& cluid, const std::string& subject, const std::string& message) {
    const auto reply =
        Execute(Cmd("messageadd").Param("cluid", cluid).Param("subject", subject).Param("message", message));
}

void TQuorinTS3::MessageDel(std::int64_t msgid) { const auto reply = Execute(Cmd("messagedel").Param("msgid", msgid)); }

void TQuorinTS3::MessageGet(std::int64_t msgid, TMessageGetResponse& response) {
    const auto reply = Execute(Cmd("messageget").Param("msgid", msgid));
    ReadFields(DataLine(), response, MessageGetFields);
}

void TQuorinTS3::MessageUpdateFlag(std::int64_t msgid, bool flag) {
    const auto reply = Execute(Cmd("messageupdateflag").Param("msgid", msgid).Param("flag", flag));
}

// Passes -1 as the value that stands for no particular client.
void TQuorinTS3::ComplainList(TComplainListResponse& response) { ComplainList(-1, response); }

// A negative tcldbid lists the complaints about every client.
void TQuorinTS3::ComplainList(std::int64_t tcldbid, TComplainListResponse& response) {
    const auto reply = Execute(Cmd("complainlist").OptionalParam("tcldbid", tcldbid));
    ReadRows(DataLine(), response, ComplainListFields);
}

void TQuorinTS3::ComplainAdd(std::int64_t tcldbid, const std::string& message) {
    const auto reply = Execute(Cmd("complainadd").Param("tcldbid", tcldbid).Param("message", message));
}

void TQuorinTS3::ComplainDelAll(std::int64_t tcldbid) {
    const auto reply = Execute(Cmd("complaindelall").Param("tcldbid", tcldbid));
}

// Both ids are needed to single out one complaint; ComplainDelAll takes just the client complained
// about.
void TQuorinTS3::ComplainDel(std::int64_t tcldbid, std::int64_t fcldbid) {
    const auto reply = Execute(Cmd("complaindel").Param("tcldbid", tcldbid).Param("fcldbid", fcldbid));
}

// The reason goes out even when empty.
void TQuorinTS3::BanClient(std::int64_t clid, std::int64_t time, const std::string& banreason,
                           TBanClientResponse& response) {
    const auto reply = Execute(Cmd("banclient").Param("clid", clid).Param("time", time).Param("banreason", banreason));
    // Reads ReplyLines and not DataLine(), because the ids are spread over several lines. A client
    // with one banned identity leaves banid2 at -1, and ids after the second are not reported.
    response.banid1 = NthBanId(ReplyLines, 0);
    response.banid2 = NthBanId(ReplyLines, 1);
}

void TQuorinTS3::BanList(TBanListResponse& response) {
    const auto reply = Execute(Cmd("banlist"));
    ReadRows(DataLine(), response, BanListFields);
}

// Only the identities given are matched by the ban.
void TQuorinTS3::BanAdd(const std::string& ip, const std::string& name, const std::string& uid, std::int64_t time,
                        const std::string& banreason, std::int64_t& banid) {
    // The three identities are optional, whereas time and banreason go out on every call, even
    // when the reason is empty.
    const auto reply = Execute(Cmd("banadd")
                                   .OptionalParam("ip", ip)
                                   .OptionalParam("name", name)
                                   .OptionalParam("uid", uid)
                                   .Param("time", time)
                                   .Param("banreason", banreason));
    // The reply holds one number of interest, so it is read directly without a field table.
    banid = ReadNumber(DataLine(), "banid");
}

void TQuorinTS3::BanDel(std::int64_t banid) { const auto reply = Execute(Cmd("bandel").Param("banid", banid)); }

void TQuorinTS3::BanDelAll() { const auto reply = Execute(Cmd("bandelall")); }

// The token methods are a second name for the privilege key commands: same lines, same records.
void TQuorinTS3::TokenList(TPrivelegeKeyListResponse& response) {
    const auto reply = Execute(Cmd("privilegekeylist"));
    ReadRows(DataLine(), response, PrivilegeKeyListFields);
}

void TQuorinTS3::TokenAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                          const std::string& tokendescription, const std::string& tokencustomset,
                          TPrivilegeKeyAddResponse& response) {
    // Builds its line with the same helper as PrivilegeKeyAdd, so the rule for the second id holds
    // here too.
    const auto reply = Execute(
        PrivilegeKeyAddLine(Cmd("privilegekeyadd"), tokentype, tokenid1, tokenid2, tokendescription, tokencustomset));
    ReadFields(DataLine(), response, PrivilegeKeyAddFields);
}

void TQuorinTS3::TokenAdd(std::int64_t tokenid1, const std::string& tokendescription, const std::string& tokencustomset,
                          TPrivilegeKeyAddResponse& response) {
    // Goes straight to the long form of PrivilegeKeyAdd, which sends the same line as the long
    // TokenAdd.
    PrivilegeKeyAdd(false, tokenid1, -1, tokendescription, tokencustomset, response);
}

void TQuorinTS3::TokenDelete(const std::string& token) {
    const auto reply = Execute(Cmd("privilegekeydelete").Param("token", token));
}

void TQuorinTS3::TokenUse(const std::string& token) {
    const auto reply = Execute(Cmd("privilegekeyuse").Param("token", token));
}

}  // namespace quorin
