#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/MessageLogRecords.h"

namespace quorin {
namespace {

// One UTF-16 code unit as UTF-8. A lone surrogate is no character of its own and goes out as
// U+FFFD, as a standard UTF-16 to UTF-8 conversion writes it.
std::string CharacterText(char16_t unit) {
    const auto c = static_cast<unsigned>(unit);
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    if (c >= 0xD800 && c <= 0xDFFF) return "\xEF\xBF\xBD";
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

using V = TLogViewResponse;
const TArrayTable<V> LogViewFields = {
    ArrayField("timestamp", &V::timestamp),
    ArrayField("level", &V::level),
    ArrayField("channel", &V::channel),
    ArrayField("msg", &V::msg),
};

using P = TLogView301Response;
// Looked up in the whole data line, so the first row's values count.
const TFieldTable<P> LogPositionFields = {
    Field("last_pos", &P::last_pos),
    Field("file_size", &P::file_size),
};
const TArrayTable<P> LogLineFields = {
    ArrayField("l", &P::l),
};

}  // namespace

// "sendtextmessage"
void TQuorinTS3::SendTextMessage(std::uint8_t targetmode, std::int64_t target, const std::string& msg) {
    const auto reply =
        Execute(Cmd("sendtextmessage").Param("targetmode", targetmode).Param("target", target).Param("msg", msg));
}

// Goes through the timestamp form's virtual call, so that an override of it serves this form too;
// a negative timestamp leaves the comparator out.
void TQuorinTS3::LogView(std::uint16_t limitcount, TLogViewResponse& response) {
    LogView(limitcount, u'\0', -1, response);
}

// "logview" with the last `limitcount` entries; a timestamp of 0 or more adds the comparator
// (such as '<' or '>') and the timestamp to filter by.
void TQuorinTS3::LogView(std::uint16_t limitcount, char16_t comparator, std::int64_t timestamp,
                         TLogViewResponse& response) {
    const bool filtered = timestamp >= 0;
    const auto reply = Execute(Cmd("logview")
                                   .Param("limitcount", limitcount)
                                   .ParamIf(filtered, "comparator", CharacterText(comparator))
                                   .ParamIf(filtered, "timestamp", timestamp));
    ReadRows(DataLine(), response, LogViewFields);
}

// "logview" of the servers that page through the raw log file by position.
void TQuorinTS3::LogView(std::uint8_t lines, bool reverse, bool instance, std::int64_t begin_pos,
                         TLogView301Response& response) {
    const auto reply = Execute(Cmd("logview")
                                   .Param("lines", lines)
                                   .Param("reverse", reverse)
                                   .Param("instance", instance)
                                   .Param("begin_pos", begin_pos));
    // The lines start the fill (they empty the record); the position is read from the line after them.
    ReadRows(DataLine(), response, LogLineFields);
    ReadFields(DataLine(), response, LogPositionFields);
}

// "logadd"
void TQuorinTS3::LogAdd(std::uint8_t loglevel, const std::string& logmsg) {
    const auto reply = Execute(Cmd("logadd").Param("loglevel", loglevel).Param("logmsg", logmsg));
}

// "gm": a message to every client of every virtual server.
void TQuorinTS3::GM(const std::string& msg) { const auto reply = Execute(Cmd("gm").Param("msg", msg)); }

}  // namespace quorin
