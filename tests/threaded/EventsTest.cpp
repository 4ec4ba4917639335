// Typed events of the threaded client: real notification lines to whole records, the order of
// delivery beside OnNotify, a handler that sends a command, and the bound of the queue.
#include <ostream>
#include <variant>

#include "../query/ClientFixture.h"
#include "FastClient.h"
#include "query/records/SessionRecords.h"

// The expected records name only the fields a line sets; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorin {

// GoogleTest finds PrintTo through the namespaces of its argument's type, and that lookup does not
// see into the unnamed namespace below, so the template stands outside it. The constraint limits
// it to types with a properties member; other types keep GoogleTest's own printing.
template <class Event>
requires requires(const Event& event) { event.properties; }
// Prints the key and value pairs, not the typed fields. Two records whose pairs agree but whose
// typed fields differ therefore print alike in a failure message; the difference is then in how a
// field was read from its pair.
void PrintTo(const Event& event, std::ostream* out) {
    *out << "{";
    // The quotes make empty values and blanks visible: a bare client_badges prints as
    // client_badges="", and a nickname with a blank in it stays recognisable as one value.
    for (const auto& [key, value] : event.properties) *out << ' ' << key << "=\"" << value << '"';
    *out << " }";
}

namespace {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;
using P = TEventProperties;
using TAnyEvent =
    std::variant<TClientEnterViewEvent, TClientLeftViewEvent, TClientMovedEvent, TTextMessageEvent, TServerEditedEvent,
                 TChannelEditedEvent, TChannelCreatedEvent, TChannelDeletedEvent, TChannelMovedEvent,
                 TChannelDescriptionChangedEvent, TChannelPasswordChangedEvent, TTokenUsedEvent>;

// Fixture that records typed events of different types in one sequence. The handlers run inside
// CheckSynchronize, which the tests call on their own thread, so the vector needs no lock. A test
// first sets its handlers, then lets lines arrive, then compares what was collected or logged.
class Events : public TClientFixture<TFastClient> {
protected:
    // Sets a handler for each of the twelve alternatives of TAnyEvent, so a line that is read as
    // the wrong type shows up as an unexpected record instead of vanishing. A new event type needs
    // both an alternative in TAnyEvent and a line here, or its records are not seen by the table
    // test.
    void ListenToAll() {
        client->OnClientEnterView = Collect<TClientEnterViewEvent>();
        client->OnClientLeftView = Collect<TClientLeftViewEvent>();
        client->OnClientMoved = Collect<TClientMovedEvent>();
        client->OnTextMessage = Collect<TTextMessageEvent>();
        client->OnServerEdited = Collect<TServerEditedEvent>();
        client->OnChannelEdited = Collect<TChannelEditedEvent>();
        client->OnChannelCreated = Collect<TChannelCreatedEvent>();
        client->OnChannelDeleted = Collect<TChannelDeletedEvent>();
        client->OnChannelMoved = Collect<TChannelMovedEvent>();
        client->OnChannelDescriptionChanged = Collect<TChannelDescriptionChangedEvent>();
        client->OnChannelPasswordChanged = Collect<TChannelPasswordChangedEvent>();
        client->OnTokenUsed = Collect<TTokenUsedEvent>();
    }
    // Event cannot be deduced, since it stands only in the return type, so callers name it. The
    // returned handler holds the fixture's this pointer and must not be run after the fixture is
    // gone.
    template <class Event>
    std::function<void(const Event&)> Collect() {
        // The event is passed by const reference, so push_back stores a copy, under the variant
        // alternative of the event's own type. That alternative is part of the later comparison.
        return [this](const Event& event) { events.push_back(event); };
    }
    // The lines come before the ok of a command: once it returns, the reader has queued every one
    // of them. Then runs the deliveries.
    void Arrive(const std::string& lines) {
        // The command is only a barrier; its answer is not looked at. The scripted reply puts the
        // notification lines ahead of the ok, so the reader has to pick them out of a reply in
        // progress, and SendCommand cannot return before it has passed them.
        Sent([&] { client->SendCommand("whoami", true, true); }, Reply(lines + Line(OkLine)));
        // Goes with the raw SendCommand above, as in the queue test at the end; the typed WhoAmI
        // call in the handler test is not followed by one. It stands before the loop, so no
        // handler runs between the command and the release.
        client->ReleaseResponseLock();
        // Calls again for as long as CheckSynchronize reports that it ran something. The lines are
        // already queued at this point, so a false result means that they have been delivered, and
        // no timeout is needed.
        while (CheckSynchronize()) {
        }
    }
    // Records in the order of delivery. It grows over several calls of Arrive, so a test that
    // compares it more than once must clear it in between.
    std::vector<TAnyEvent> events;
};

// Checks the typed fields and the raw pairs of each row. A row takes the keys it omits from the
// row before, and its own pairs come first. In the move of three rows, the second sends only
// clid=8 and gets ctid=12 from the first; the third sends ctid=4 and clid=9, keeps those, and
// takes reasonid and the invoker from the second. Its pairs therefore start with ctid and clid,
// followed by the carried ones.
TEST_F(Events, RealLinesBecomeWholeRecordsOnePerRow) {
    ListenToAll();
    // Keys without a typed field, such as client_talk_power, are expected in properties only,
    // while a typed field whose key is not in the line keeps its default. So an expected record
    // must list the pairs completely and in order, even where it names few fields. The group list
    // is the one field split further: client_servergroups=6,11 is expected as the two numbers and
    // also as the unsplit text.
    const struct {
        // The literals hold the escaped form of the wire, with each backslash doubled for C++: \\s
        // in the source is a backslash and an s, and reads as a blank. Only the first equals sign
        // of a pair separates key from value, so msg=a=b\\sc gives a value that begins with a=b,
        // and an identifier that ends in an equals sign keeps it.
        std::string line;
        std::vector<TAnyEvent> expected;
    } cases[] = {
        {"notifycliententerview cfid=0 ctid=1 reasonid=0 clid=19 client_unique_identifier=a8DECwLONmPE4kNW0W2C3xDiRIA= "
         "client_nickname=Viewer\\sfrom\\s192.168.0.1:57329 client_input_muted=0 client_output_muted=0 "
         "client_outputonly_muted=0 client_input_hardware=0 client_output_hardware=0 client_meta_data "
         "client_is_recording=0 client_database_id=4 client_channel_group_id=8 client_servergroups=6,11 client_away=0 "
         "client_away_message client_type=1 client_flag_avatar=84ce0342c818723a75c51af66a723d2d client_talk_power=99 "
         "client_talk_request=0 client_talk_request_msg client_description=Hello client_is_talker=0 "
         "client_is_priority_speaker=0 client_unread_messages=0 client_nickname_phonetic "
         "client_needed_serverquery_view_power=75 client_icon_id=0 client_is_channel_commander=0 client_country "
         "client_channel_group_inherited_channel_id=1 client_badges",
         {TClientEnterViewEvent{.cfid = 0,
                                .ctid = 1,
                                .reasonid = 0,
                                .clid = 19,
                                .client_unique_identifier = "a8DECwLONmPE4kNW0W2C3xDiRIA=",
                                .client_nickname = "Viewer from 192.168.0.1:57329",
                                .client_database_id = 4,
                                .client_type = 1,
                                .client_servergroups = {6, 11},
                                .client_channel_group_id = 8,
                                .client_away = 0,
                                .properties = P{{"cfid", "0"},
                                                {"ctid", "1"},
                                                {"reasonid", "0"},
                                                {"clid", "19"},
                                                {"client_unique_identifier", "a8DECwLONmPE4kNW0W2C3xDiRIA="},
                                                {"client_nickname", "Viewer from 192.168.0.1:57329"},
                                                {"client_input_muted", "0"},
                                                {"client_output_muted", "0"},
                                                {"client_outputonly_muted", "0"},
                                                {"client_input_hardware", "0"},
                                                {"client_output_hardware", "0"},
                                                {"client_meta_data", ""},
                                                {"client_is_recording", "0"},
                                                {"client_database_id", "4"},
                                                {"client_channel_group_id", "8"},
                                                {"client_servergroups", "6,11"},
                                                {"client_away", "0"},
                                                {"client_away_message", ""},
                                                {"client_type", "1"},
                                                {"client_flag_avatar", "84ce0342c818723a75c51af66a723d2d"},
                                                {"client_talk_power", "99"},
                                                {"client_talk_request", "0"},
                                                {"client_talk_request_msg", ""},
                                                {"client_description", "Hello"},
                                                {"client_is_talker", "0"},
                                                {"client_is_priority_speaker", "0"},
                                                {"client_unread_messages", "0"},
                                                {"client_nickname_phonetic", ""},
                                                {"client_needed_serverquery_view_power", "75"},
                                                {"client_icon_id", "0"},
                                                {"client_is_channel_commander", "0"},
                                                {"client_country", ""},
                                                {"client_channel_group_inherited_channel_id", "1"},
                                                {"client_badges", ""}}}}},
        // Two rows: bare keys are empty values, the second row takes cfid, ctid and reasonid from
        // the first, and its own bare group list is no group.
        {"notifycliententerview cfid=0 ctid=1 reasonid=2 clid=5 client_nickname=A\\sB\\p1 client_servergroups=6,8 "
         "client_away_message|clid=6 client_nickname=C\\\\D client_away_message=brb\\/lunch client_servergroups",
         {TClientEnterViewEvent{.cfid = 0,
                                .ctid = 1,
                                .reasonid = 2,
                                .clid = 5,
                                .client_nickname = "A B|1",
                                .client_servergroups = {6, 8},
                                .properties = P{{"cfid", "0"},
                                                {"ctid", "1"},
                                                {"reasonid", "2"},
                                                {"clid", "5"},
                                                {"client_nickname", "A B|1"},
                                                {"client_servergroups", "6,8"},
                                                {"client_away_message", ""}}},
          TClientEnterViewEvent{.cfid = 0,
                                .ctid = 1,
                                .reasonid = 2,
                                .clid = 6,
                                .client_nickname = "C\\D",
                                .client_away_message = "brb/lunch",
                                .properties = P{{"clid", "6"},
                                                {"client_nickname", "C\\D"},
                                                {"client_away_message", "brb/lunch"},
                                                {"client_servergroups", ""},
                                                {"cfid", "0"},
                                                {"ctid", "1"},
                                                {"reasonid", "2"}}}}},
        {"notifyclientleftview cfid=1230 ctid=0 reasonid=8 reasonmsg=Verlassen clid=5",
         {TClientLeftViewEvent{
             .cfid = 1230,
             .ctid = 0,
             .reasonid = 8,
             .reasonmsg = "Verlassen",
             .clid = 5,
             .properties =
                 P{{"cfid", "1230"}, {"ctid", "0"}, {"reasonid", "8"}, {"reasonmsg", "Verlassen"}, {"clid", "5"}}}}},
        {"notifyclientleftview cfid=4 ctid=0 reasonid=3 reasonmsg=connection\\slost clid=16|clid=17",
         {TClientLeftViewEvent{
              .cfid = 4,
              .ctid = 0,
              .reasonid = 3,
              .reasonmsg = "connection lost",
              .clid = 16,
              .properties =
                  P{{"cfid", "4"}, {"ctid", "0"}, {"reasonid", "3"}, {"reasonmsg", "connection lost"}, {"clid", "16"}}},
          TClientLeftViewEvent{.cfid = 4,
                               .ctid = 0,
                               .reasonid = 3,
                               .reasonmsg = "connection lost",
                               .clid = 17,
                               .properties = P{{"clid", "17"},
                                               {"cfid", "4"},
                                               {"ctid", "0"},
                                               {"reasonid", "3"},
                                               {"reasonmsg", "connection lost"}}}}},
        // A ban (no captured line): the invoker and the ban's time.
        {"notifyclientleftview cfid=1 ctid=0 reasonid=6 reasonmsg=spam invokerid=3 invokername=Admin "
         "invokeruid=serveradmin bantime=600 clid=9",
         {TClientLeftViewEvent{.cfid = 1,
                               .ctid = 0,
                               .reasonid = 6,
                               .reasonmsg = "spam",
                               .clid = 9,
                               .invokerid = 3,
                               .invokername = "Admin",
                               .invokeruid = "serveradmin",
                               .bantime = 600,
                               .properties = P{{"cfid", "1"},
                                               {"ctid", "0"},
                                               {"reasonid", "6"},
                                               {"reasonmsg", "spam"},
                                               {"invokerid", "3"},
                                               {"invokername", "Admin"},
                                               {"invokeruid", "serveradmin"},
                                               {"bantime", "600"},
                                               {"clid", "9"}}}}},
        {"notifyclientmoved ctid=3 reasonid=0 clid=700",
         {TClientMovedEvent{.ctid = 3,
                            .reasonid = 0,
                            .clid = 700,
                            .properties = P{{"ctid", "3"}, {"reasonid", "0"}, {"clid", "700"}}}}},
        {"notifyclientmoved ctid=1 reasonid=4 invokerid=9 invokername=Moderator "
         "invokeruid=8qoQBRqUwyGvQfGc08OUFAarE6Q= reasonmsg=test clid=20",
         {TClientMovedEvent{.ctid = 1,
                            .reasonid = 4,
                            .reasonmsg = "test",
                            .clid = 20,
                            .invokerid = 9,
                            .invokername = "Moderator",
                            .invokeruid = "8qoQBRqUwyGvQfGc08OUFAarE6Q=",
                            .properties = P{{"ctid", "1"},
                                            {"reasonid", "4"},
                                            {"invokerid", "9"},
                                            {"invokername", "Moderator"},
                                            {"invokeruid", "8qoQBRqUwyGvQfGc08OUFAarE6Q="},
                                            {"reasonmsg", "test"},
                                            {"clid", "20"}}}}},
        // Three rows, each taking what it omits from the one before.
        {"notifyclientmoved ctid=12 reasonid=1 invokerid=3 invokername=Admin invokeruid=serveradmin clid=7|clid=8|"
         "ctid=4 clid=9",
         {TClientMovedEvent{.ctid = 12,
                            .reasonid = 1,
                            .clid = 7,
                            .invokerid = 3,
                            .invokername = "Admin",
                            .invokeruid = "serveradmin",
                            .properties = P{{"ctid", "12"},
                                            {"reasonid", "1"},
                                            {"invokerid", "3"},
                                            {"invokername", "Admin"},
                                            {"invokeruid", "serveradmin"},
                                            {"clid", "7"}}},
          TClientMovedEvent{.ctid = 12,
                            .reasonid = 1,
                            .clid = 8,
                            .invokerid = 3,
                            .invokername = "Admin",
                            .invokeruid = "serveradmin",
                            .properties = P{{"clid", "8"},
                                            {"ctid", "12"},
                                            {"reasonid", "1"},
                                            {"invokerid", "3"},
                                            {"invokername", "Admin"},
                                            {"invokeruid", "serveradmin"}}},
          TClientMovedEvent{.ctid = 4,
                            .reasonid = 1,
                            .clid = 9,
                            .invokerid = 3,
                            .invokername = "Admin",
                            .invokeruid = "serveradmin",
                            .properties = P{{"ctid", "4"},
                                            {"clid", "9"},
                                            {"reasonid", "1"},
                                            {"invokerid", "3"},
                                            {"invokername", "Admin"},
                                            {"invokeruid", "serveradmin"}}}}},
        {"notifytextmessage targetmode=2 msg=hi invokerid=4 invokername=Alice "
         "invokeruid=uA0U7t4PBxdJ5TLnarsOHQh4\\/tY=",
         {TTextMessageEvent{.targetmode = 2,
                            .msg = "hi",
                            .invokerid = 4,
                            .invokername = "Alice",
                            .invokeruid = "uA0U7t4PBxdJ5TLnarsOHQh4/tY=",
                            .properties = P{{"targetmode", "2"},
                                            {"msg", "hi"},
                                            {"invokerid", "4"},
                                            {"invokername", "Alice"},
                                            {"invokeruid", "uA0U7t4PBxdJ5TLnarsOHQh4/tY="}}}}},
        {"notifytextmessage targetmode=1 msg=a=b\\sc\\n\\td\\\\ target=19 invokerid=4 invokername=Alice",
         {TTextMessageEvent{.targetmode = 1,
                            .msg = "a=b c\n\td\\",
                            .target = 19,
                            .invokerid = 4,
                            .invokername = "Alice",
                            .properties = P{{"targetmode", "1"},
                                            {"msg", "a=b c\n\td\\"},
                                            {"target", "19"},
                                            {"invokerid", "4"},
                                            {"invokername", "Alice"}}}}},
        {"notifyserveredited reasonid=10 invokerid=460 invokername=Admin invokeruid=serveradmin "
         "virtualserver_name=My\\sServer",
         {TServerEditedEvent{.reasonid = 10,
                             .invokerid = 460,
                             .invokername = "Admin",
                             .invokeruid = "serveradmin",
                             .properties = P{{"reasonid", "10"},
                                             {"invokerid", "460"},
                                             {"invokername", "Admin"},
                                             {"invokeruid", "serveradmin"},
                                             {"virtualserver_name", "My Server"}}}}},
        {"notifychanneledited cid=17 reasonid=10 invokerid=4 invokername=Bob invokeruid=some_Random_uid "
         "channel_icon_id=300",
         {TChannelEditedEvent{.cid = 17,
                              .reasonid = 10,
                              .invokerid = 4,
                              .invokername = "Bob",
                              .invokeruid = "some_Random_uid",
                              .properties = P{{"cid", "17"},
                                              {"reasonid", "10"},
                                              {"invokerid", "4"},
                                              {"invokername", "Bob"},
                                              {"invokeruid", "some_Random_uid"},
                                              {"channel_icon_id", "300"}}}}},
        {"notifychannelcreated cid=17 cpid=0 channel_name=Test channel_codec_quality=6 channel_order=1 "
         "channel_flag_permanent=1 channel_codec_is_unencrypted=1 channel_flag_maxfamilyclients_unlimited=0 "
         "channel_flag_maxfamilyclients_inherited=1 invokerid=4 invokername=Bob invokeruid=some_Random_uid",
         {TChannelCreatedEvent{
             .cid = 17,
             .cpid = 0,
             .channel_name = "Test",
             .invokerid = 4,
             .invokername = "Bob",
             .invokeruid = "some_Random_uid",
             .properties = P{{"cid", "17"},
                             {"cpid", "0"},
                             {"channel_name", "Test"},
                             {"channel_codec_quality", "6"},
                             {"channel_order", "1"},
                             {"channel_flag_permanent", "1"},
                             {"channel_codec_is_unencrypted", "1"},
                             {"channel_flag_maxfamilyclients_unlimited", "0"},
                             {"channel_flag_maxfamilyclients_inherited", "1"},
                             {"invokerid", "4"},
                             {"invokername", "Bob"},
                             {"invokeruid", "some_Random_uid"}}}}},
        {"notifychanneldeleted invokerid=413 invokername=Admin invokeruid=serveradmin cid=246",
         {TChannelDeletedEvent{
             .cid = 246,
             .invokerid = 413,
             .invokername = "Admin",
             .invokeruid = "serveradmin",
             .properties =
                 P{{"invokerid", "413"}, {"invokername", "Admin"}, {"invokeruid", "serveradmin"}, {"cid", "246"}}}}},
        {"notifychanneldeleted invokerid=0 invokername=Server cid=243",
         {TChannelDeletedEvent{.cid = 243,
                               .invokerid = 0,
                               .invokername = "Server",
                               .properties = P{{"invokerid", "0"}, {"invokername", "Server"}, {"cid", "243"}}}}},
        {"notifychannelmoved cid=3 cpid=1 order=0 reasonid=1 invokerid=3 invokername=Alice "
         "invokeruid=uA0U7t4PBxdJ5TLnarsOHQh4\\/tY=",
         {TChannelMovedEvent{.cid = 3,
                             .cpid = 1,
                             .order = 0,
                             .reasonid = 1,
                             .invokerid = 3,
                             .invokername = "Alice",
                             .invokeruid = "uA0U7t4PBxdJ5TLnarsOHQh4/tY=",
                             .properties = P{{"cid", "3"},
                                             {"cpid", "1"},
                                             {"order", "0"},
                                             {"reasonid", "1"},
                                             {"invokerid", "3"},
                                             {"invokername", "Alice"},
                                             {"invokeruid", "uA0U7t4PBxdJ5TLnarsOHQh4/tY="}}}}},
        {"notifychanneldescriptionchanged cid=246",
         {TChannelDescriptionChangedEvent{.cid = 246, .properties = P{{"cid", "246"}}}}},
        {"notifychannelpasswordchanged cid=246",
         {TChannelPasswordChangedEvent{.cid = 246, .properties = P{{"cid", "246"}}}}},
        // No captured line: the keys the notes name.
        {"notifytokenused clid=5 cldbid=4 cluid=a8DECwLONmPE4kNW0W2C3xDiRIA= token=Ab\\/cd tokencustomset "
         "token1=6 token2=0",
         {TTokenUsedEvent{.clid = 5,
                          .cldbid = 4,
                          .cluid = "a8DECwLONmPE4kNW0W2C3xDiRIA=",
                          .token = "Ab/cd",
                          .token1 = 6,
                          .token2 = 0,
                          .properties = P{{"clid", "5"},
                                          {"cldbid", "4"},
                                          {"cluid", "a8DECwLONmPE4kNW0W2C3xDiRIA="},
                                          {"token", "Ab/cd"},
                                          {"tokencustomset", ""},
                                          {"token1", "6"},
                                          {"token2", "0"}}}}},
    };
    // The cases share one client and one connection, so they also show that nothing of one line is
    // carried into the next: rows inherit keys within a line, not across lines.
    for (const auto& c : cases) {
        // Names the line in a failure message, since the comparison below stands in a loop and its
        // own source position does not tell the cases apart.
        SCOPED_TRACE(c.line);
        // Without this the records of the case before would still stand in front, and each case
        // after the first would fail.
        events.clear();
        // Arrive joins its argument directly with the ok line, so what it gets must already be in
        // the form that Line makes.
        Arrive(Line(c.line));
        // Compares the number of records, their order, the type of each and its content. A line of
        // two rows that gave one record, or a record of another type with the same pairs, fails
        // here.
        EXPECT_EQ(events, c.expected);
    }
}

// Sends one line of each kind that matters: a known event with two rows and a handler, a
// notification without a typed event, a known event with one row, and a known event for which no
// handler is set. The last must reach OnNotify and otherwise pass without effect.
TEST_F(Events, ReachOnNotifyFirstThenTheirHandlerInArrivalOrderAndUnknownOnesOnNotifyOnly) {
    // One log for the three handlers, so that their order relative to each other is checked and
    // not just the order within each.
    std::vector<std::string> log;
    // Called once for each line, not for each row. Joining name and text with a blank gives the
    // line back, and the text is still escaped: hi\\sall arrives here as sent.
    client->OnNotify = [&](const std::string& name, const std::string& text) { log.push_back(name + " " + text); };
    // Called once for each row, so the single line with clid=7|clid=8 adds two entries.
    client->OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back("moved " + std::to_string(e.clid)); };
    // The typed event holds the unescaped value, so the same message that OnNotify saw as hi\\sall
    // is logged here as hi all.
    client->OnTextMessage = [&](const TTextMessageEvent& e) { log.push_back("text " + e.msg); };
    Arrive(Line("notifyclientmoved ctid=3 reasonid=0 clid=7|clid=8") + Line("notifybanupdate op=add banid=3") +
           Line("notifytextmessage targetmode=3 msg=hi\\sall invokerid=0 invokername=Server") +
           Line("notifychanneldeleted invokerid=0 invokername=Server cid=243"));
    // The four lines make seven entries: four from OnNotify, two from the rows of the move and one
    // from the text message. Both move entries stand before the next line's entry, so a line is
    // delivered completely before the one after it begins.
    EXPECT_EQ(log,
              (std::vector<std::string>{"notifyclientmoved ctid=3 reasonid=0 clid=7|clid=8", "moved 7", "moved 8",
                                        "notifybanupdate op=add banid=3",
                                        "notifytextmessage targetmode=3 msg=hi\\sall invokerid=0 invokername=Server",
                                        "text hi all", "notifychanneldeleted invokerid=0 invokername=Server cid=243"}));

    // A cleared handler reads back empty and is no longer called.
    client->OnClientMoved = nullptr;
    // The handler member is tested like a std::function, which is false once nullptr was assigned.
    EXPECT_FALSE(client->OnClientMoved);
    // Drops the seven entries from above, so that the next comparison sees the second arrival
    // alone.
    log.clear();
    Arrive(Line("notifyclientmoved ctid=4 reasonid=0 clid=7"));
    // OnNotify is still set and gets the line; a handler that was still called would add moved 7
    // after it.
    EXPECT_EQ(log, (std::vector<std::string>{"notifyclientmoved ctid=4 reasonid=0 clid=7"}));
}

// The handler runs inside CheckSynchronize and itself waits for a reply. This works only if the
// reader goes on reading while a delivery is under way; if it waited for the handler to finish,
// each would wait for the other.
TEST_F(Events, AHandlerMaySendCommandsOnTheSameClient) {
    std::vector<std::string> log;
    // The entry is written after WhoAmI has returned. If the move inside the reply were delivered
    // while the handler still waits, moved 4 would be logged first and the comparison at the end
    // would fail.
    client->OnTextMessage = [&](const TTextMessageEvent& e) {
        TWhoAmIResponse me;
        client->WhoAmI(me);
        // The 9 comes from the scripted client_id=9, which shows that the reply was matched to the
        // handler's command although a notification stands between its data and its ok.
        log.push_back(e.msg + " answered as client " + std::to_string(me.client_id));
    };
    client->OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back("moved " + std::to_string(e.clid)); };
    // The reply to the handler's command carries a move: it is delivered once the handler is done.
    server.Expect(Reply(Line("client_id=9") + Line("notifyclientmoved ctid=1 reasonid=0 clid=4") + Line(OkLine)));
    // Push sends the line without a command having asked for it. Unlike with Arrive, no returning
    // command tells when the reader has queued it, so the loop below has to poll.
    server.Push(Line("notifytextmessage targetmode=1 msg=who target=9 invokerid=4 invokername=Alice"));
    // The loop ends with two entries or after ten seconds, so a lost event leads to a failed
    // comparison rather than an endless wait. The deadline is looked at between the calls of
    // CheckSynchronize; it does not cut short a handler that is blocked inside one.
    const auto until = Clock::now() + 10s;
    while (log.size() < 2 && Clock::now() < until) CheckSynchronize(50);
    // Both entries must be there in this order: the handler's own entry first, then the move that
    // arrived during its command.
    EXPECT_EQ(log, (std::vector<std::string>{"who answered as client 9", "moved 4"}));
    // The handler's command is the one line the server received: the pushed notification caused no
    // other traffic, and the handler ran once.
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"whoami"}));
}

// Ten moves reach two clients while the main thread runs no deliveries; one keeps at most three
// of its own waiting, the other (bound 0) all.
TEST(EventQueue, ABoundDropsTheOldestWaitingOfItsOwnClientOnly) {
    // Each client has a server and a connection of its own, while CheckSynchronize is shared by
    // both. That is the arrangement in which a bound could wrongly drop the other client's events.
    sim::ScriptedServer boundedServer, freeServer;
    TFastClient bounded("127.0.0.1", boundedServer.Port(), false);
    TFastClient unbounded("127.0.0.1", freeServer.Port(), false);
    EXPECT_EQ(bounded.MaxQueuedNotifications.load(), 100000u);  // bounded unless told otherwise
    // Set before a move is sent, so the limit holds from the first one on.
    bounded.MaxQueuedNotifications = 3;
    unbounded.MaxQueuedNotifications = 0;
    // Shared by both clients, with a prefix for each, so the final comparison also covers the
    // order between them.
    std::vector<std::string> log;
    bounded.OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back("bounded " + std::to_string(e.clid)); };
    unbounded.OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back("free " + std::to_string(e.clid)); };
    std::string moves;
    // One row to a line, so ten lines give ten events and the counts below can be read directly as
    // clids. The same text is then sent by both servers.
    for (int clid = 1; clid <= 10; ++clid)
        moves += Line("notifyclientmoved ctid=2 reasonid=0 clid=" + std::to_string(clid));
    // Once a command's reply is back, the reader has queued every notification before it.
    for (auto [server, client] : {std::pair{&boundedServer, &bounded}, std::pair{&freeServer, &unbounded}}) {
        // The pairs hold pointers, so the loop works on the servers and clients declared above.
        // The bounded client is served to the end before the other one starts, which is why its
        // events come first in the log.
        server->Expect(Reply(moves + Line(OkLine)));
        client->SendCommand("whoami", true, true);
        // Unlike in Arrive, no deliveries follow here. The events must pile up, or the bound would
        // not be reached.
        client->ReleaseResponseLock();
    }
    // Moves 1 to 3 fill the queue, and from the fourth on each new one pushes out the oldest: 4
    // drops 1, 5 drops 2, and so on until 10 drops 7. That makes seven dropped and leaves 8, 9 and
    // 10. The count is read before any delivery, so dropping happens when an event is queued.
    EXPECT_EQ(bounded.DroppedNotifications(), 7u);
    // The count belongs to the client: the seven dropped by the other one do not appear here.
    EXPECT_EQ(unbounded.DroppedNotifications(), 0u);
    // Delivers for both clients, since CheckSynchronize is not called on either of them.
    while (CheckSynchronize()) {
    }
    // The newest three of the bounded client, oldest first, followed by the ten of the other
    // client with no gap. If the bound were counted over both queues together, some of the free
    // entries would be missing.
    std::vector<std::string> expected = {"bounded 8", "bounded 9", "bounded 10"};
    for (int clid = 1; clid <= 10; ++clid) expected.push_back("free " + std::to_string(clid));
    EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace quorin
