/*
 * Checks the two pure text translations under the WebQuery transport, without a server or a
 * client. RequestFromLine turns a raw query line into a command word and a JSON body;
 * ReplyFromAnswer turns the JSON answer back into the reply lines a raw server would send. Each
 * test walks a table of inputs and expected results, and the last one covers answers that must
 * yield no reply.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "query/webquery/WebQueryTranslation.h"

namespace quorin {
namespace webquery_translation_test {

using nlohmann::json;
using webquery::ReplyFromAnswer;
using webquery::RequestFromLine;
using webquery::TRequest;

// A raw query line and the request it must become.
struct TLineCase {
    std::string line;
    std::string command;
    std::string body;  // JSON, compared as a value
};

TEST(WebQueryTranslation, LinesBecomeRequestsWithTheirValuesUnescaped) {
    const std::vector<TLineCase> cases = {
        {"version", "version", R"({})"},
        {"clientlist -uid -away", "clientlist", R"({"-uid":"","-away":""})"},
        // Every escape of the line builder, non-ASCII text and an empty value.
        {"channeledit cid=5 channel_name=A\\sB\\pC\\/D\\\\E\\tF\\nG\\rH\\aI\\bJ\\fK\\vL channel_topic= "
         "channel_description=Grüße\\s✓",
         "channeledit",
         R"({"cid":"5","channel_name":"A B|C/D\\E\tF\nG\rH\u0007I\bJ\fK\u000bL","channel_topic":"",)"
         R"("channel_description":"Grüße ✓"})"},
        // Rows: the first holds the shared parameters, the later ones only their own keys.
        {"clientmove cid=3 clid=1|clid=2|clid=7", "clientmove",
         R"([{"cid":"3","clid":"1"},{"clid":"2"},{"clid":"7"}])"},
        {"servergroupaddperm sgid=6 permsid=a\\sb permvalue=1 permskip=0|permsid=c permvalue=2 permskip=1",
         "servergroupaddperm",
         R"([{"sgid":"6","permsid":"a b","permvalue":"1","permskip":"0"},{"permsid":"c","permvalue":"2","permskip":"1"}])"},
        // Parameters after the rows are shared too.
        {"clientkick clid=1|clid=2 reasonid=5 reasonmsg=bye\\sall", "clientkick",
         R"([{"clid":"1","reasonid":"5","reasonmsg":"bye all"},{"clid":"2"}])"},
        // The line end and stray blanks are no part of the request.
        {"  whoami \r", "whoami", R"({})"},
    };
    for (const auto& c : cases) {
        const TRequest request = RequestFromLine(c.line);
        EXPECT_EQ(request.command, c.command) << c.line;
        // Comparing parsed values ignores key order and spacing, but the order of rows still
        // counts. A malformed body makes parse throw and so fails the test.
        EXPECT_EQ(json::parse(request.body), json::parse(c.body)) << c.line << "\n  -> " << request.body;
    }
}

// A JSON answer and the exact reply text, including the "\n\r" that ends each line.
struct TAnswerCase {
    std::string answer;
    std::string reply;
};

TEST(WebQueryTranslation, AnswersBecomeTheRepliesARawServerSends) {
    // The body becomes a data line, rows joined by '|', and the status becomes the closing error
    // line. There "message" turns into msg and "extra_message" into extra_msg, while
    // failed_permission keeps its name. A null leaves the bare key (e), an empty string keeps the
    // equals sign (f=), and an empty body gives no data line.
    const std::vector<TAnswerCase> cases = {
        {R"({"status":{"code":0,"message":"ok"}})", "error id=0 msg=ok\n\r"},
        {R"({"body":[{"clid":"1","client_nickname":"A B"},{"clid":"2","client_nickname":"x|y/z\\ä"}],)"
         R"("status":{"code":0,"message":"ok"}})",
         "clid=1 client_nickname=A\\sB|clid=2 client_nickname=x\\py\\/z\\\\ä\n\rerror id=0 msg=ok\n\r"},
        // Control characters come back escaped; numbers, booleans and null as the query writes them.
        {R"({"body":[{"a":"t\tn\nr\r","b":5,"c":true,"d":false,"e":null,"f":"","g":-3}],"status":{"code":"0","message":"ok"}})",
         "a=t\\tn\\nr\\r b=5 c=1 d=0 e f= g=-3\n\rerror id=0 msg=ok\n\r"},
        // A body of one object and an empty body.
        {R"({"body":{"virtualserver_id":"1"},"status":{"code":0,"message":"ok"}})",
         "virtualserver_id=1\n\rerror id=0 msg=ok\n\r"},
        {R"({"body":[],"status":{"code":0,"message":"ok"}})", "error id=0 msg=ok\n\r"},
        {R"({"status":{"code":2568,"message":"insufficient client permissions","failed_permission":"b_serverinstance_info_view"}})",
         "error id=2568 msg=insufficient\\sclient\\spermissions failed_permission=b_serverinstance_info_view\n\r"},
        {R"({"status":{"code":524,"message":"client is flooding","extra_message":"please wait 1 seconds"}})",
         "error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s1\\sseconds\n\r"},
        {R"({"status":{"code":1538,"message":"invalid parameter"}})", "error id=1538 msg=invalid\\sparameter\n\r"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> reply = ReplyFromAnswer(c.answer);
        // Stops at the first answer without a reply, because the next line dereferences the
        // optional.
        ASSERT_TRUE(reply.has_value()) << c.answer;
        EXPECT_EQ(*reply, c.reply) << c.answer;
    }
}

TEST(WebQueryTranslation, AnAnswerWithoutStatusIsNoReply) {
    // Covers text that is not JSON, JSON cut short, a missing status, a status that is empty or no
    // object, and an array around the answer. Each must give an empty optional and not an
    // exception.
    for (const std::string answer : {"", "<html>Bad Gateway</html>", R"({"body":[]})", R"({"status":{}})",
                                     R"({"status":"ok"})", R"([{"status":{"code":0}}])", R"({"status":{"code":0)"})
        EXPECT_FALSE(ReplyFromAnswer(answer).has_value()) << answer;
}

}  // namespace webquery_translation_test
}  // namespace quorin
