#include "Messages.h"

namespace quorin::messages {

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size() + 64);
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd') &&
            next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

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

const char* const ReplyTimedOut =
    "Die Abfrage wurde nicht innerhalb von 5 Sekunden erfüllt.\r\n"
    "Entweder hast du die Verbindung verloren, wurdest für Flooden gekickt oder der Server war zu "
    "langsam.\r\n"
    "Tritt der Fehler beim Einloggen auf, warte einige Minuten und erhöhe die \u201EBefehle bis "
    "Flood\u201C.";

const char* const ReplySilentFor =
    "Die Abfrage wurde nicht innerhalb von %s Sekunden erfüllt.\r\n"
    "Entweder hast du die Verbindung verloren, wurdest für Flooden gekickt oder der Server war zu "
    "langsam.\r\n"
    "Tritt der Fehler beim Einloggen auf, warte einige Minuten und erhöhe die \u201EBefehle bis "
    "Flood\u201C.";

const char* const ReplyUnfinished =
    "Die Antwort des Servers kam nicht innerhalb von %s Sekunden vollständig an: er sendet zu langsam "
    "oder ohne Ende.";

const char* const FtInitRefused =
    "Es konnte kein Dateiübertragungs-Schlüssel angefordert werden.\r\n"
    "Status: %d\r\n"
    "Fehlertext: %s\r\n"
    "Dateigröße: %d Bytes";

const char* const ReplyTooLarge = "Die Antwort des Servers ist größer als %d Bytes";
const char* const NoReplyYet = "Es liegt noch keine Antwort des Servers vor";
const char* const CommandHoldsLineBreak = "Der Befehl enthält einen Zeilenumbruch und wird nicht gesendet: %s";
const char* const ConnectionUnusable =
    "Die Verbindung ist nicht mehr nutzbar (%s): der Befehl \"%s\" wurde nicht gesendet";
const char* const NotConnected = "Keine Verbindung zum Server: der Befehl \"%s\" wurde nicht gesendet";
const char* const ConnectFailed = "Verbindung zu %s nicht möglich: %s";
const char* const ConnectionBroken = "Verbindung zu %s unterbrochen: %s";
const char* const StreamNotConnected = "nicht verbunden";
const char* const ClosedByServer = "vom Server geschlossen";
const char* const ConnectTimedOut = "Zeitüberschreitung beim Verbindungsaufbau";
const char* const ConnectCancelled = "Verbindungsaufbau abgebrochen";
const char* const Reconnecting = "die Verbindung wird neu aufgebaut";
const char* const SessionClosed = "die Sitzung wurde mit \"quit\" beendet";
const char* const LostWhileAwaiting =
    "Die Verbindung brach ab, während der Befehl \"%s\" auf seine Antwort wartete: %s";
const char* const SshStepFailed = "SSH-%s fehlgeschlagen: %s";
const char* const SshKeyExchange = "Schlüsselaustausch";
const char* const SshHostKeyLookup = "Prüfung des Hostschlüssels";
const char* const SshChannel = "Kanalöffnung";
const char* const SshShell = "Shell-Anforderung";
const char* const SshTransfer = "Übertragung";
const char* const SshPasswordRefused = "Anmeldung an %s als \"%s\" abgelehnt: Benutzername oder Passwort falsch";
const char* const HostKeyUnknown =
    "Der Hostschlüssel von %s ist unbekannt (%s %s): Fingerabdruck prüfen und festlegen oder beim ersten "
    "Kontakt vertrauen";
const char* const HostKeyChanged = "Der Hostschlüssel von %s hat sich geändert (%s %s): die Verbindung wird abgelehnt";
const char* const HostKeyRevoked =
    "Der Hostschlüssel von %s ist in den bekannten Hosts als widerrufen markiert (%s %s): die Verbindung wird "
    "abgelehnt";
const char* const HostKeyNotPinned =
    "Der Hostschlüssel von %s entspricht nicht dem festgelegten Fingerabdruck %s (erhalten: %s %s)";
const char* const HostKeyNotRecorded = "Der Hostschlüssel von %s (%s %s) kann nicht gespeichert werden: %s";
const char* const MalformedErrorLine =
    "Die Antwort auf \"%s\" ist fehlerhaft: ihre Fehlerzeile nennt keine gültige Fehlernummer";
const char* const TooManyLines = "Die Antwort des Servers ist fehlerhaft: zu viele Zeilen für ihre %d Bytes";
const char* const TooManyRows = "Die Antwort des Servers ist fehlerhaft: zu viele Einträge für ihre %d Bytes";
const char* const NotADecimal = "'%s' ist kein gültiger Dezimalwert";
const char* const NotAGroupId = "'%s' ist keine gültige Gruppen-ID";
const char* const TooFewValues = "Zu wenige Werte für \"%s\": %d statt %d wie \"%s\"";
const char* const FileNotCreated = "Die Datei %s kann nicht erstellt werden: %s";
const char* const StillConnecting =
    "Die Verbindung zum Server wird noch aufgebaut: der Befehl \"%s\" wurde nicht gesendet";

}  // namespace quorin::messages
