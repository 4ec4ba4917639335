#pragma once

/// @file
/// The query client with every response record its commands fill, the names of the protocol's
/// numbers (records/Enums.h) and of its error ids (protocol/ErrorIds.h): the one header a user
/// of TQuorinTS3 includes.
#include "Client.h"
#include "protocol/ErrorIds.h"
#include "records/ApiKeyRecords.h"
#include "records/ChannelGroupRecords.h"
#include "records/ChannelRecords.h"
#include "records/ClientRecords.h"
#include "records/CustomRecords.h"
#include "records/Enums.h"
#include "records/FileTransferRecords.h"
#include "records/KeyBanRecords.h"
#include "records/MessageLogRecords.h"
#include "records/PermissionRecords.h"
#include "records/ServerGroupRecords.h"
#include "records/ServerRecords.h"
#include "records/SessionRecords.h"
