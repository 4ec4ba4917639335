#include "Messages.h"

#include <atomic>
#include <cstddef>
#include <iterator>

namespace quorin {
namespace {

std::atomic<TMessageLanguage> ChosenLanguage{TMessageLanguage::German};

}  // namespace

void SetMessageLanguage(TMessageLanguage language) { ChosenLanguage.store(language, std::memory_order_relaxed); }

TMessageLanguage MessageLanguage() { return ChosenLanguage.load(std::memory_order_relaxed); }

}  // namespace quorin

namespace quorin::messages {

// "%s" and "%d" are treated alike, and numbers arrive as text. Surplus values are ignored, and a
// placeholder left without a value stays in the result as written. Inserted values are not scanned
// again, so a "%s" inside a server's text does no harm to the order.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size() + 64);
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" at the very end or before another letter is copied as it is; "%%" is no escape and
        // stays two characters.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd') &&
            next != values.end()) {
            out += *next++;
            // Skips the letter; the loop's own step skips the "%".
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

using enum TMessageId;

// The German text keeps the line breaks (CR LF) of the messages the library always made; the
// English one says the same on one line, so that it stays one line of a log.
constexpr TMessageTexts Table[] = {
    {QueryFailed,
     "Die Abfrage konnte nicht ausgeführt werden.\r\n"
     "Befehlsname: %s\r\n"
     "Fehlertext: %s\r\n"
     "Fehlercode: %d",
     "The query could not be carried out. Command: %s; error text: %s; error code: %d"},
    {QueryFailedPermission,
     "Die Abfrage konnte nicht ausgeführt werden, da du nicht die nötigen Rechte besitzt.\r\n"
     "Befehlsname: %s\r\n"
     "Fehlertext: %s\r\n"
     "Fehlercode: %d\r\n"
     "Fehlendes Recht: %s",
     "The query could not be carried out because you lack the permission it needs. Command: %s; error text: %s; "
     "error code: %d; missing permission: %s"},
    {ReplyTimedOut,
     "Die Abfrage wurde nicht innerhalb von 5 Sekunden erfüllt.\r\n"
     "Entweder hast du die Verbindung verloren, wurdest für Flooden gekickt oder der Server war zu "
     "langsam.\r\n"
     "Tritt der Fehler beim Einloggen auf, warte einige Minuten und erhöhe die \u201EBefehle bis "
     "Flood\u201C.",
     "The query was not answered within 5 seconds. Either the connection was lost, you were kicked for flooding, or "
     "the server was too slow. If this happens at login, wait a few minutes and raise the \"commands until flood\" "
     "setting."},
    {ReplySilentFor,
     "Die Abfrage wurde nicht innerhalb von %s Sekunden erfüllt.\r\n"
     "Entweder hast du die Verbindung verloren, wurdest für Flooden gekickt oder der Server war zu "
     "langsam.\r\n"
     "Tritt der Fehler beim Einloggen auf, warte einige Minuten und erhöhe die \u201EBefehle bis "
     "Flood\u201C.",
     "The query was not answered within %s seconds. Either the connection was lost, you were kicked for flooding, "
     "or the server was too slow. If this happens at login, wait a few minutes and raise the \"commands until "
     "flood\" setting."},
    {ReplyUnfinished,
     "Die Antwort des Servers kam nicht innerhalb von %s Sekunden vollständig an: er sendet zu langsam "
     "oder ohne Ende.",
     "The server's reply did not arrive in full within %s seconds: it sends too slowly or without end."},
    {FtInitRefused,
     "Es konnte kein Dateiübertragungs-Schlüssel angefordert werden.\r\n"
     "Status: %d\r\n"
     "Fehlertext: %s\r\n"
     "Dateigröße: %d Bytes",
     "No file transfer key could be requested. Status: %d; error text: %s; file size: %d bytes"},
    {ReplyTooLarge, "Die Antwort des Servers ist größer als %d Bytes", "The server's reply is larger than %d bytes"},
    {NoReplyYet, "Es liegt noch keine Antwort des Servers vor", "There is no reply from the server yet"},
    {CommandHoldsLineBreak, "Der Befehl enthält einen Zeilenumbruch und wird nicht gesendet: %s",
     "The command holds a line break and is not sent: %s"},
    {ConnectionUnusable, "Die Verbindung ist nicht mehr nutzbar (%s): der Befehl \"%s\" wurde nicht gesendet",
     "The connection can no longer be used (%s): the command \"%s\" was not sent"},
    {NotConnected, "Keine Verbindung zum Server: der Befehl \"%s\" wurde nicht gesendet",
     "Not connected to the server: the command \"%s\" was not sent"},
    {ConnectFailed, "Verbindung zu %s nicht möglich: %s", "Cannot connect to %s: %s"},
    {ConnectionBroken, "Verbindung zu %s unterbrochen: %s", "Connection to %s broken: %s"},
    {StreamNotConnected, "nicht verbunden", "not connected"},
    {ClosedByServer, "vom Server geschlossen", "closed by the server"},
    {ConnectTimedOut, "Zeitüberschreitung beim Verbindungsaufbau", "timed out while connecting"},
    {ConnectCancelled, "Verbindungsaufbau abgebrochen", "connecting cancelled"},
    {Reconnecting, "die Verbindung wird neu aufgebaut", "the connection is being set up again"},
    {SessionClosed, "die Sitzung wurde mit \"quit\" beendet", "the session was ended with \"quit\""},
    {LostWhileAwaiting, "Die Verbindung brach ab, während der Befehl \"%s\" auf seine Antwort wartete: %s",
     "The connection broke while the command \"%s\" was awaiting its reply: %s"},
    {SshStepFailed, "SSH-%s fehlgeschlagen: %s", "SSH %s failed: %s"},
    {SshKeyExchange, "Schlüsselaustausch", "key exchange"},
    {SshHostKeyLookup, "Prüfung des Hostschlüssels", "host key check"},
    {SshChannel, "Kanalöffnung", "channel opening"},
    {SshShell, "Shell-Anforderung", "shell request"},
    {SshTransfer, "Übertragung", "transfer"},
    {SshPasswordRefused, "Anmeldung an %s als \"%s\" abgelehnt: Benutzername oder Passwort falsch",
     "Login to %s as \"%s\" refused: wrong user name or password"},
    {HostKeyUnknown,
     "Der Hostschlüssel von %s ist unbekannt (%s %s): Fingerabdruck prüfen und festlegen oder beim ersten "
     "Kontakt vertrauen",
     "The host key of %s is unknown (%s %s): check the fingerprint and pin it, or trust it on first contact"},
    {HostKeyChanged, "Der Hostschlüssel von %s hat sich geändert (%s %s): die Verbindung wird abgelehnt",
     "The host key of %s has changed (%s %s): the connection is refused"},
    {HostKeyRevoked,
     "Der Hostschlüssel von %s ist in den bekannten Hosts als widerrufen markiert (%s %s): die Verbindung wird "
     "abgelehnt",
     "The host key of %s is marked as revoked in the known hosts (%s %s): the connection is refused"},
    {HostKeyNotPinned, "Der Hostschlüssel von %s entspricht nicht dem festgelegten Fingerabdruck %s (erhalten: %s %s)",
     "The host key of %s does not match the pinned fingerprint %s (received: %s %s)"},
    {HostKeyNotRecorded, "Der Hostschlüssel von %s (%s %s) kann nicht gespeichert werden: %s",
     "The host key of %s (%s %s) cannot be recorded: %s"},
    {MalformedErrorLine, "Die Antwort auf \"%s\" ist fehlerhaft: ihre Fehlerzeile nennt keine gültige Fehlernummer",
     "The reply to \"%s\" is malformed: its error line names no valid error number"},
    {TooManyLines, "Die Antwort des Servers ist fehlerhaft: zu viele Zeilen für ihre %d Bytes",
     "The server's reply is malformed: too many lines for its %d bytes"},
    {TooManyRows, "Die Antwort des Servers ist fehlerhaft: zu viele Einträge für ihre %d Bytes",
     "The server's reply is malformed: too many entries for its %d bytes"},
    {NotADecimal, "'%s' ist kein gültiger Dezimalwert", "'%s' is not a valid decimal value"},
    {NotAGroupId, "'%s' ist keine gültige Gruppen-ID", "'%s' is not a valid group id"},
    {TooFewValues, "Zu wenige Werte für \"%s\": %d statt %d wie \"%s\"",
     "Too few values for \"%s\": %d instead of %d as for \"%s\""},
    {FileNotCreated, "Die Datei %s kann nicht erstellt werden: %s", "The file %s cannot be created: %s"},
    {LogNotWritten, "Schreiben der Protokolldatei fehlgeschlagen: %s", "Writing the log file failed: %s"},
    {StillConnecting, "Die Verbindung zum Server wird noch aufgebaut: der Befehl \"%s\" wurde nicht gesendet",
     "The connection to the server is still being established: the command \"%s\" was not sent"},
    {WebQueryNotCarried,
     "Der Befehl \"%s\" wird über WebQuery nicht übertragen (weder Anmeldung, Dateiübertragung noch "
     "Benachrichtigungen): er wurde nicht gesendet",
     "WebQuery does not carry the command \"%s\" (no login, file transfer or notifications): it was not sent"},
    {WebQueryCertificateRefused, "Das Zertifikat von %s ist nicht vertrauenswürdig (Fingerabdruck %s): %s",
     "The certificate of %s cannot be trusted (fingerprint %s): %s"},
    {WebQueryCertificateNotPinned,
     "Das Zertifikat von %s entspricht nicht dem festgelegten Fingerabdruck %s (erhalten: %s)",
     "The certificate of %s does not match the pinned fingerprint %s (received: %s)"},
    {WebQueryPlainHttp,
     "Unverschlüsseltes HTTP zu %s sendet den API-Schlüssel im Klartext: HTTPS verwenden oder allowPlainHttp "
     "setzen",
     "Plain HTTP to %s sends the API key in clear: use HTTPS or set allowPlainHttp"},
    {WebQueryNoStatus, "Die WebQuery-Antwort auf \"%s\" enthält keinen Status (HTTP-Status %d)",
     "The WebQuery answer to \"%s\" holds no status (HTTP status %d)"},
    {WebQueryRequestFailed, "Die WebQuery-Anfrage \"%s\" an %s blieb ohne Antwort: %s",
     "The WebQuery request \"%s\" to %s got no answer: %s"},
    {FileTransferFailed, "Die Dateiübertragung von \"%s\" ist fehlgeschlagen: %s",
     "The file transfer of \"%s\" failed: %s"},
    {TransferRefused, "der Server lehnt sie ab (Status %d: %s)", "the server refuses it (status %d: %s)"},
    {TransferCancelled, "sie wurde abgebrochen", "it was cancelled"},
    {TransferSilent, "die Datenverbindung blieb %s Sekunden still", "the data connection stayed silent for %s seconds"},
    {TransferEndedEarly, "die Datenverbindung endete nach %d von %d Bytes",
     "the data connection ended after %d of %d bytes"},
    {TransferSurplus, "der Server sendet mehr als die erwarteten %d Bytes",
     "the server sends more than the %d bytes expected"},
    {TransferBroken, "die Datenverbindung ist unterbrochen (%s)", "the data connection broke (%s)"},
    {TransferSizeDiffers, "der Server meldet %d Bytes statt der gesendeten %d",
     "the server reports %d bytes instead of the %d sent"},
    {TransferSourceShort, "die Quelle endete nach %d der angegebenen %d Bytes",
     "the source ended after %d of the %d bytes declared"},
    {TransferFileUnusable, "die Datei %s kann nicht gelesen oder geschrieben werden",
     "the file %s cannot be read or written"},
    {TransferNoHost, "der Host der Abfrageverbindung ist unbekannt: bitte einen Host angeben",
     "the query connection's host is unknown: name a host"},
    {TransferBeyondEnd, "die Fortsetzung ab Byte %d liegt hinter dem Dateiende (%d Bytes)",
     "continuing from byte %d lies beyond the file's end (%d bytes)"},
};

// Every message has its row, at the place of its id, so that a TMessage finds its texts by index.
constexpr bool EveryMessageInPlace() {
    if (std::size(Table) != static_cast<std::size_t>(End)) return false;
    for (std::size_t i = 0; i < std::size(Table); ++i)
        if (static_cast<std::size_t>(Table[i].id) != i) return false;
    return true;
}
static_assert(EveryMessageInPlace(), "the rows of the message table follow TMessageId, one row per message");

}  // namespace

std::span<const TMessageTexts> AllMessages() { return Table; }

const char* TMessage::In(TMessageLanguage language) const {
    const TMessageTexts& texts = Table[static_cast<std::size_t>(id_)];
    return language == TMessageLanguage::English ? texts.english : texts.german;
}

}  // namespace quorin::messages
