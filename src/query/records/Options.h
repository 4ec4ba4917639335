#pragma once

// The option words of the list commands, one member each, named after the word and false unless
// set: `client.ClientList({.uid = true, .times = true})` sends "clientlist -uid -times".
namespace quorin {

// The options of "clientlist", in the order of the positional ClientList.
struct TClientListOptions {
    bool uid = false;
    bool away = false;
    bool voice = false;
    bool times = false;
    bool groups = false;
    bool info = false;
    bool icon = false;
    bool country = false;
    bool ip = false;
    bool badges = false;
};

// The options of "channellist", in the order of the positional ChannelList.
struct TChannelListOptions {
    bool topic = false;
    bool flags = false;
    bool voice = false;
    bool limits = false;
    bool icon = false;
    bool secondsempty = false;
};

// The options of "serverlist", in the order of the positional ServerList ("-short" is `short_`).
struct TServerListOptions {
    bool uid = false;
    bool all = false;
    bool short_ = false;
    bool onlyoffline = false;
};

}  // namespace quorin
