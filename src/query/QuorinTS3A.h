#pragma once

// The query client with every response record its commands fill.
#include "Client.h"
#include "records/ChannelGroupRecords.h"
#include "records/ChannelRecords.h"
#include "records/ClientRecords.h"
#include "records/CustomRecords.h"
#include "records/FileTransferRecords.h"
#include "records/KeyBanRecords.h"
#include "records/MessageLogRecords.h"
#include "records/PermissionRecords.h"
#include "records/ServerGroupRecords.h"
#include "records/ServerRecords.h"
#include "records/SessionRecords.h"
