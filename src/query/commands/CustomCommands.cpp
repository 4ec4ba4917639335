#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/CustomRecords.h"

namespace quorin {
namespace {

using S = TCustomSearchResponse;
// cldbid is an array here because a search can hit several clients, and each row has to say whose
// property it holds.
const TArrayTable<S> CustomSearchFields = {
    ArrayField("cldbid", &S::cldbid),
    ArrayField("ident", &S::ident),
    ArrayField("value", &S::value),
};

using I = TCustomInfoResponse;
const TFieldTable<I> CustomInfoClientFields = {
    Field("cldbid", &I::cldbid),
};
// Leaves cldbid to the table above, so that the client's id is one value beside the arrays of
// names and values. A client with three properties gives one cldbid and three rows.
const TArrayTable<I> CustomInfoFields = {
    ArrayField("ident", &I::ident),
    ArrayField("value", &I::value),
};

}  // namespace

void TQuorinTS3::CustomSearch(const std::string& ident, const std::string& pattern, TCustomSearchResponse& response) {
    const auto reply = Execute(Cmd("customsearch").Param("ident", ident).Param("pattern", pattern));
    ReadRows(DataLine(), response, CustomSearchFields);
}

// The server names the client on the first row only.
void TQuorinTS3::CustomInfo(std::int64_t cldbid, TCustomInfoResponse& response) {
    const auto reply = Execute(Cmd("custominfo").Param("cldbid", cldbid));
    // The rows start the fill (they empty the record); the client is read from the line after them.
    ReadRows(DataLine(), response, CustomInfoFields);
    ReadFields(DataLine(), response, CustomInfoClientFields);
}

// Sends no target at all; for a mode that needs one, use the form below.
void TQuorinTS3::PluginCmd(const std::string& name, const std::string& data, std::uint8_t targetmode) {
    const auto reply =
        Execute(Cmd("plugincmd").Param("name", name).Param("data", data).Param("targetmode", targetmode));
}

// target comes before targetmode in the call but after it in the command. Both are integers, so
// swapped arguments can compile without an error.
void TQuorinTS3::PluginCmd(const std::string& name, const std::string& data, std::int64_t target,
                           std::uint8_t targetmode) {
    const auto reply = Execute(Cmd("plugincmd")
                                   .Param("name", name)
                                   .Param("data", data)
                                   .Param("targetmode", targetmode)
                                   .Param("target", target));
}

// From here on the methods send a bare command name and take no arguments.
void TQuorinTS3::DummyConnectFailed() { const auto reply = Execute(Cmd("dummy_connectfailed")); }
void TQuorinTS3::DummyConnectionLost() { const auto reply = Execute(Cmd("dummy_connectionlost")); }
void TQuorinTS3::DummyNewIP() { const auto reply = Execute(Cmd("dummy_newip")); }
void TQuorinTS3::ConnectionInfoAutoUpdate() { const auto reply = Execute(Cmd("connectioninfoautoupdate")); }
void TQuorinTS3::SetConnectionInfo() { const auto reply = Execute(Cmd("setconnectioninfo")); }
void TQuorinTS3::ClientSiteReport() { const auto reply = Execute(Cmd("clientsitereport")); }
void TQuorinTS3::VerifyServerPassword() { const auto reply = Execute(Cmd("verifyserverpassword")); }
void TQuorinTS3::VerifyChannelPassword() { const auto reply = Execute(Cmd("verifychannelpassword")); }

}  // namespace quorin
