/*
 * Holds the German texts as printf-style formats, whose placeholders must keep their order and
 * types when a text is translated.
 */
#include "Messages.h"

namespace quorin::messages {

const char* const QueryFailed =
    "Die Abfrage konnte nicht ausgeführt werden.\r\n"
    "Befehlsname: %s\r\n"
    "Fehlertext: %s\r\n"
    "Fehlercode: %d";

const char* const QueryFailedPermission =
    "Die Abfrage konnte nicht ausgeführt werden, da du nicht die nötigen Rechte besitzt.\r\n"
    "Befehlsname: %s\r\n"
    "Fehlertext: %s\r\n"
    "Fehlercode: %d\r\n"
    "Fehlendes Recht: %s";

// The five seconds are fixed text without a placeholder, so a different value given to
// SetReadTimeout does not change what is reported here.
const char* const ReplyTimedOut =
    "Die Abfrage wurde nicht innerhalb von 5 Sekunden erfüllt.\r\n"
    "Entweder hast du die Verbindung verloren, wurdest für Flooden gekickt oder der Server war zu "
    "langsam.\r\n"
    "Tritt der Fehler beim Einloggen auf, warte einige Minuten und erhöhe die \u201EBefehle bis "
    "Flood\u201C.";

const char* const FtInitRefused =
    "Es konnte kein Dateiübertragungs-Schlüssel angefordert werden.\r\n"
    "Status: %d\r\n"
    "Fehlertext: %s\r\n"
    "Dateigröße: %d Bytes";

}  // namespace quorin::messages
