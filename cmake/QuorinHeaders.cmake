# The installed headers, relative to src/. QUORIN_API_HEADERS are the library's interface and make
# up the reference (tools/docs.sh); QUORIN_INTERNAL_HEADERS are installed only because an interface
# header holds a member of one of their types, and say so in their first line. Every header a
# consumer can reach through #include is in one of the two lists (tools/examples.sh compiles each
# installed header on its own, so a missing one fails there).
set(QUORIN_API_HEADERS
  query/QuorinTS3A.h
  query/Client.h
  query/ConnectMode.h
  query/FileTransfer.h
  query/FloodControl.h
  query/NotifyRegistration.h
  query/protocol/CommandLine.h
  query/protocol/Defaults.h
  query/protocol/ErrorIds.h
  query/protocol/Errors.h
  query/protocol/Messages.h
  query/records/ApiKeyRecords.h
  query/records/ChannelGroupRecords.h
  query/records/ChannelRecords.h
  query/records/ClientRecords.h
  query/records/CustomRecords.h
  query/records/Enums.h
  query/records/FileTransferRecords.h
  query/records/KeyBanRecords.h
  query/records/MessageLogRecords.h
  query/records/Options.h
  query/records/PermissionRecords.h
  query/records/RecordTypes.h
  query/records/Rows.h
  query/records/ServerGroupRecords.h
  query/records/ServerRecords.h
  query/records/SessionRecords.h
  query/transport/ByteStream.h
  query/transport/TrafficLog.h
  threaded/Events.h
  threaded/MainThread.h
  threaded/QuorinTS3P.h
)
if(QUORIN_WITH_SSH)
  list(APPEND QUORIN_API_HEADERS query/transport/SshStream.h)
endif()
if(QUORIN_WITH_WEBQUERY)
  list(APPEND QUORIN_API_HEADERS query/transport/WebQueryStream.h)
endif()
set(QUORIN_INTERNAL_HEADERS
  query/CommandFloor.h
  query/FloodPacer.h
  query/SessionMemory.h
  query/StopSignal.h
  query/protocol/ReplyFramer.h
  threaded/ConnectionMachine.h
)
