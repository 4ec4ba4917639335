#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/ApiKeyRecords.h"

namespace quorin {
namespace {

using A = TApiKeyAddResponse;
const TFieldTable<A> ApiKeyAddFields = {
    Field("apikey", &A::apikey),
    Field("id", &A::id),
    Field("sid", &A::sid),
    Field("cldbid", &A::cldbid),
    Field("scope", &A::scope),
    Field("time_left", &A::time_left),
    Field("created_at", &A::created_at),
    Field("expires_at", &A::expires_at),
};

using L = TApiKeyListResponse;
const TArrayTable<L> ApiKeyListFields = {
    ArrayField("id", &L::id),
    ArrayField("sid", &L::sid),
    ArrayField("cldbid", &L::cldbid),
    ArrayField("scope", &L::scope),
    ArrayField("time_left", &L::time_left),
    ArrayField("created_at", &L::created_at),
    ArrayField("expires_at", &L::expires_at),
};

}  // namespace

void TQuorinTS3::ApiKeyAdd(const std::string& scope, std::int64_t lifetimeDays, TApiKeyAddResponse& response) {
    const auto reply = Execute(Cmd("apikeyadd").Param("scope", scope).OptionalParam("lifetime", lifetimeDays));
    ReadFields(DataLine(), response, ApiKeyAddFields);
}

TApiKeyAddResponse TQuorinTS3::ApiKeyAdd(const std::string& scope, std::int64_t lifetimeDays) {
    TApiKeyAddResponse response;
    ApiKeyAdd(scope, lifetimeDays, response);
    return response;
}

void TQuorinTS3::ApiKeyList(TApiKeyListResponse& response) {
    const auto reply = Execute(Cmd("apikeylist"));
    ReadRows(DataLine(), response, ApiKeyListFields);
}

TApiKeyListResponse TQuorinTS3::ApiKeyList() {
    TApiKeyListResponse response;
    ApiKeyList(response);
    return response;
}

void TQuorinTS3::ApiKeyDel(std::int64_t id) { const auto reply = Execute(Cmd("apikeydel").Param("id", id)); }

}  // namespace quorin
