#include "EventParsing.h"

#include <array>
#include <string>
#include <tuple>
#include <utility>

#include "../query/protocol/Errors.h"
#include "../query/protocol/Escaping.h"
#include "../query/protocol/FieldTable.h"
#include "../query/protocol/ReplyLines.h"

namespace quorin {
namespace {

// A list of ids that does not read is left empty rather than raised: a notification must never
// stop the reader. Its text stays in properties.
template <class R>
TField<R> IdListField(std::string key, std::vector<std::int64_t> R::*member) {
    // Only the read step is replaced; the key and member stay as Field sets them.
    TField<R> field = Field(std::move(key), member);
    field.read = [](R& record, const TField<R>& f, const std::optional<TRawValue>& value, std::string_view) {
        auto& ids = record.*TypedMember<R, std::vector<std::int64_t>>(f.member);
        try {
            ids = WithText(value, [](std::string_view text) { return ServerGroupsOf(text); });
        } catch (const TConvertError&) {
            ids.clear();
        }
    };
    return field;
}

using CE = TClientEnterViewEvent;
// A key without an entry here still reaches the record through properties, which ReadRecords fills
// from all the pairs.
const TFieldTable<CE> ClientEnterViewFields = {
    Field("cfid", &CE::cfid),
    Field("ctid", &CE::ctid),
    Field("reasonid", &CE::reasonid),
    Field("clid", &CE::clid),
    Field("client_unique_identifier", &CE::client_unique_identifier),
    Field("client_nickname", &CE::client_nickname),
    Field("client_database_id", &CE::client_database_id),
    Field("client_type", &CE::client_type),
    IdListField("client_servergroups", &CE::client_servergroups),
    Field("client_channel_group_id", &CE::client_channel_group_id),
    Field("client_away", &CE::client_away),
    Field("client_away_message", &CE::client_away_message),
    Field("client_country", &CE::client_country),
    Field("invokerid", &CE::invokerid),
    Field("invokername", &CE::invokername),
    Field("invokeruid", &CE::invokeruid),
};

using CL = TClientLeftViewEvent;
const TFieldTable<CL> ClientLeftViewFields = {
    Field("cfid", &CL::cfid),
    Field("ctid", &CL::ctid),
    Field("reasonid", &CL::reasonid),
    Field("reasonmsg", &CL::reasonmsg),
    Field("clid", &CL::clid),
    Field("invokerid", &CL::invokerid),
    Field("invokername", &CL::invokername),
    Field("invokeruid", &CL::invokeruid),
    Field("bantime", &CL::bantime),
};

using CM = TClientMovedEvent;
const TFieldTable<CM> ClientMovedFields = {
    Field("ctid", &CM::ctid),
    Field("reasonid", &CM::reasonid),
    Field("reasonmsg", &CM::reasonmsg),
    Field("clid", &CM::clid),
    Field("invokerid", &CM::invokerid),
    Field("invokername", &CM::invokername),
    Field("invokeruid", &CM::invokeruid),
};

using TM = TTextMessageEvent;
const TFieldTable<TM> TextMessageFields = {
    Field("targetmode", &TM::targetmode),   Field("msg", &TM::msg),
    Field("target", &TM::target),           Field("invokerid", &TM::invokerid),
    Field("invokername", &TM::invokername), Field("invokeruid", &TM::invokeruid),
};

using SE = TServerEditedEvent;
const TFieldTable<SE> ServerEditedFields = {
    Field("reasonid", &SE::reasonid),
    Field("invokerid", &SE::invokerid),
    Field("invokername", &SE::invokername),
    Field("invokeruid", &SE::invokeruid),
};

using CHE = TChannelEditedEvent;
const TFieldTable<CHE> ChannelEditedFields = {
    Field("cid", &CHE::cid),
    Field("reasonid", &CHE::reasonid),
    Field("invokerid", &CHE::invokerid),
    Field("invokername", &CHE::invokername),
    Field("invokeruid", &CHE::invokeruid),
};

using CHC = TChannelCreatedEvent;
const TFieldTable<CHC> ChannelCreatedFields = {
    Field("cid", &CHC::cid),
    Field("cpid", &CHC::cpid),
    Field("channel_name", &CHC::channel_name),
    Field("invokerid", &CHC::invokerid),
    Field("invokername", &CHC::invokername),
    Field("invokeruid", &CHC::invokeruid),
};

using CHD = TChannelDeletedEvent;
const TFieldTable<CHD> ChannelDeletedFields = {
    Field("cid", &CHD::cid),
    Field("invokerid", &CHD::invokerid),
    Field("invokername", &CHD::invokername),
    Field("invokeruid", &CHD::invokeruid),
};

using CHM = TChannelMovedEvent;
const TFieldTable<CHM> ChannelMovedFields = {
    Field("cid", &CHM::cid),
    Field("cpid", &CHM::cpid),
    Field("order", &CHM::order),
    Field("reasonid", &CHM::reasonid),
    Field("invokerid", &CHM::invokerid),
    Field("invokername", &CHM::invokername),
    Field("invokeruid", &CHM::invokeruid),
};

const TFieldTable<TChannelDescriptionChangedEvent> ChannelDescriptionChangedFields = {
    Field("cid", &TChannelDescriptionChangedEvent::cid),
};

const TFieldTable<TChannelPasswordChangedEvent> ChannelPasswordChangedFields = {
    Field("cid", &TChannelPasswordChangedEvent::cid),
};

using TU = TTokenUsedEvent;
const TFieldTable<TU> TokenUsedFields = {
    Field("clid", &TU::clid),
    Field("cldbid", &TU::cldbid),
    Field("cluid", &TU::cluid),
    Field("token", &TU::token),
    Field("tokencustomset", &TU::tokencustomset),
    Field("token1", &TU::token1),
    Field("token2", &TU::token2),
};

// In the order of the alternatives of TEventRows, after monostate.
constexpr std::array<std::string_view, std::variant_size_v<TEventRows> - 1> EventNames = {
    "notifycliententerview",
    "notifyclientleftview",
    "notifyclientmoved",
    "notifytextmessage",
    "notifyserveredited",
    "notifychanneledited",
    "notifychannelcreated",
    "notifychanneldeleted",
    "notifychannelmoved",
    "notifychanneldescriptionchanged",
    "notifychannelpasswordchanged",
    "notifytokenused",
};

// References to the tables, picked by record type in ReadRecords, so their order here is free.
// Each record type must occur exactly once, or std::get does not compile.
const auto EventTables =
    std::tie(ClientEnterViewFields, ClientLeftViewFields, ClientMovedFields, TextMessageFields, ServerEditedFields,
             ChannelEditedFields, ChannelCreatedFields, ChannelDeletedFields, ChannelMovedFields,
             ChannelDescriptionChangedFields, ChannelPasswordChangedFields, TokenUsedFields);

template <std::size_t... I>
TEventRows RowsAt(std::size_t alternative, std::index_sequence<I...>) {
    TEventRows rows;
    ((alternative == I + 1 ? (void)rows.emplace<I + 1>() : void()), ...);
    return rows;
}

// Views into the notification's text, not copies: a pair is good only while that text lives.
struct TPair {
    std::string_view key;
    std::string_view value;  // escaped
    std::string_view token;  // the whole "key=value" or bare "key"
    // Tells "clid" (4 and 4 characters) from "clid=" (5 and 4), whose value is empty too.
    bool Bare() const { return token.size() == key.size(); }
};

// The pairs of a row in wire order; a token without "=" is a key with an empty value.
void ReadPairs(std::string_view row, std::vector<TPair>& pairs) {
    pairs.clear();
    std::size_t pos = 0;
    // The last token ends at row.size(), which sets pos one past it and ends the loop. An empty
    // row passes once and adds nothing.
    while (pos <= row.size()) {
        std::size_t blank = row.find(' ', pos);
        if (blank == std::string_view::npos) blank = row.size();
        const std::string_view token = row.substr(pos, blank - pos);
        // Blanks in a row, or at either end, make empty tokens, which are no keys.
        if (!token.empty()) {
            // The first "=" splits, so later ones stay in the value: "token=ab=" gives "ab=".
            const std::size_t equals = token.find('=');
            pairs.push_back(equals == std::string_view::npos
                                ? TPair{token, {}, token}
                                : TPair{token.substr(0, equals), token.substr(equals + 1), token});
        }
        pos = blank + 1;
    }
}

// What FindValue finds for the key in the line that the pairs make up (the row's own pairs,
// then those carried forward): the first pair with the key and a value ("=").
std::optional<TRawValue> ValueAmong(const std::vector<TPair>& pairs, std::size_t own, std::string_view row,
                                    std::string_view key) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const TPair& pair = pairs[i];
        // Most keys differ in their length or their first byte: memcmp only for the rest.
        if (pair.key.size() != key.size() || (!key.empty() && pair.key[0] != key[0]) || pair.key != key || pair.Bare())
            continue;
        const bool last = i + 1 == pairs.size();
        return TRawValue{pair.value,
                         last && (i >= own || pair.value.data() + pair.value.size() == row.data() + row.size())};
    }
    return std::nullopt;
}

template <class E>
void ReadRecords(std::string_view text, std::vector<E>& records) {
    const TFieldTable<E>& table = std::get<const TFieldTable<E>&>(EventTables);
    // Rows that carry the keys of the rows before take memory many times their bytes: the records
    // are charged as they are read and the line is given up beyond its budget.
    const std::size_t budget = EventStructureBudget(text.size());
    std::size_t charged = 0;
    // Kept from line to line, so that a storm of notifications costs no allocations for them.
    thread_local std::vector<std::string_view> rows;
    // The room of a long line (a mass move) is given back at the next line.
    constexpr std::size_t KeptRows = 64;
    if (rows.capacity() > KeptRows) std::vector<std::string_view>().swap(rows);
    SplitRowViews(text, budget / (sizeof(E) + sizeof(std::string_view)), rows);
    if (rows.empty()) rows.emplace_back();
    records.resize(rows.size());
    thread_local std::vector<TPair> pairs, previous;
    thread_local std::string carried;  // a row with keys carried forward, as one line
    previous.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ReadPairs(rows[i], pairs);
        std::string_view line = rows[i];
        const std::size_t own = pairs.size();
        for (const TPair& before : previous) {
            bool omitted = true;
            for (std::size_t j = 0; omitted && j < own; ++j) omitted = pairs[j].key != before.key;
            if (omitted) pairs.push_back(before);
        }
        if (pairs.size() > own) {
            carried.assign(rows[i]);
            for (std::size_t j = own; j < pairs.size(); ++j) (carried += ' ') += pairs[j].token;
            line = carried;
        }
        charged += sizeof(E) + line.size();  // the record, and at most the line in its texts
        for (const TPair& pair : pairs) charged += sizeof(TEventProperties::value_type) + pair.token.size();
        if (charged > budget)
            throw TProtocolError(messages::Fill(messages::TooManyRows, {std::to_string(text.size())}));
        E& record = records[i];
        // The pairs are the line's tokens: each field's value is found among them.
        for (const auto& field : table) field.read(record, field, ValueAmong(pairs, own, rows[i], field.key), line);
        record.properties.reserve(pairs.size());
        for (const TPair& pair : pairs) {
            auto& property = record.properties.emplace_back();
            property.first.assign(pair.key);
            AssignUnescaped(property.second, pair.value);  // straight into its place, no string in between
        }
        std::swap(previous, pairs);
    }
}

}  // namespace

TEventRows EventRowsFor(std::string_view name) {
    for (std::size_t i = 0; i < EventNames.size(); ++i)
        if (EventNames[i] == name) return RowsAt(i + 1, std::make_index_sequence<EventNames.size()>());
    // The default value holds monostate, the first alternative.
    return {};
}

void ReadEventRows(std::string_view text, TEventRows& rows) {
    std::visit(
        [&](auto& records) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(records)>, std::monostate>) {
                try {
                    ReadRecords(text, records);
                } catch (const TProtocolError&) {
                    records.clear();  // beyond its budget: no record of the line is handed out
                }
            }
        },
        rows);
}

TEventRows ParseNotification(std::string_view line) {
    // For "notifyclientmoved ctid=3" the blank is at 17: the name is the first 17 characters and
    // the text starts at 18. Without a blank the whole line is the name and the text is empty,
    // which still gives one record for a known event.
    const std::size_t blank = line.find(' ');
    TEventRows rows = EventRowsFor(line.substr(0, blank));
    ReadEventRows(blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1), rows);
    return rows;
}

}  // namespace quorin
