#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "Events.h"

// Notification lines read into the records of <quorin/Events.h>. No I/O and no threads: the
// threaded client parses on its reader, and the framer's fuzz target parses every notification.
namespace quorin {

// The records of one notification line: the list of its event's records, or monostate for a
// notification without records.
using TEventRows =
    std::variant<std::monostate, std::vector<TClientEnterViewEvent>, std::vector<TClientLeftViewEvent>,
                 std::vector<TClientMovedEvent>, std::vector<TTextMessageEvent>, std::vector<TServerEditedEvent>,
                 std::vector<TChannelEditedEvent>, std::vector<TChannelCreatedEvent>, std::vector<TChannelDeletedEvent>,
                 std::vector<TChannelMovedEvent>, std::vector<TChannelDescriptionChangedEvent>,
                 std::vector<TChannelPasswordChangedEvent>, std::vector<TTokenUsedEvent>>;

// An empty list of the records of the notification named ("notifyclientmoved"), monostate for
// any other name: tells which event a line is before it is read.
TEventRows EventRowsFor(std::string_view name);

// Fills the list that EventRowsFor made with one record per row of the notification's text (what
// follows the name and its blank; valid UTF-8, still escaped); a row takes the keys it omits from
// the row before, and a text without rows gives one record with nothing set. Raises nothing
// whatever the text: a value that does not read (a group list that holds no ids) is left unset
// and keeps its text in properties. A line whose records would take more than
// EventStructureBudget of its bytes (rows far shorter than a server writes them, each taking
// the keys of the row before) gives no record at all.
void ReadEventRows(std::string_view text, TEventRows& rows);

// Both for a whole notification line ("notifyclientmoved ctid=3 reasonid=0 clid=7").
TEventRows ParseNotification(std::string_view line);

}  // namespace quorin
