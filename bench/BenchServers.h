#pragma once

#include <cstdint>
#include <string>

// Where the benchmarks find their prepared servers. tools/bench.sh starts two, each pinned to a
// CPU with taskset, and names them on the command line: the round trips go to one on the
// client's CPU, the client list and the notifications to one on the other CPU. Without those
// arguments both are one server in this process, placed wherever the scheduler likes.
namespace quorin::bench {

// Takes "--roundtrip-server=PORT@CPUS" and "--list-server=PORT@CPUS" out of the arguments.
void TakeServerArguments(int& argc, char** argv);

std::uint16_t RoundTripServerPort();
std::uint16_t ListServerPort();
// Which CPUs the client and each server may run on, for the report.
std::string Placement();

// The server's side ("--serve"): prints "PORT@CPUS" and a newline once it listens, then serves
// the prepared replies until SIGTERM or SIGINT, at most an hour.
int ServePrepared();

}  // namespace quorin::bench
