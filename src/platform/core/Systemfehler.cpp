#include "platform/core/Systemfehler.h"

#include <cerrno>

namespace tembra {

std::string systemGrund(int fehlerNummer) {
    switch (fehlerNummer) {
    case ENOSPC:
    case EDQUOT: return "der Datenträger ist voll";
    case EFBIG: return "die Datei ist zu groß für den Datenträger";
    case EACCES:
    case EPERM: return "der Zugriff ist nicht erlaubt";
    case EROFS: return "der Datenträger ist schreibgeschützt";
    case ENOENT: return "die Datei oder ihr Ordner fehlt";
    case ENOTDIR: return "ein Teil des Pfades ist kein Ordner";
    case EISDIR: return "unter diesem Namen steht ein Ordner";
    case EEXIST: return "die Datei besteht schon";
    case EBUSY:
    case ETXTBSY: return "die Datei wird gerade benutzt";
    case ENAMETOOLONG: return "der Name ist zu lang";
    case EIO: return "Ein-/Ausgabefehler des Datenträgers";
    case EMFILE:
    case ENFILE: return "zu viele Dateien sind geöffnet";
    case ENOMEM: return "der Arbeitsspeicher reicht nicht";
    case EXDEV: return "Quelle und Ziel liegen auf verschiedenen Datenträgern";
    case ELOOP: return "zu viele Verknüpfungen im Pfad";
    case 0: return "unbekannter Grund";
    default: return "Systemfehler " + std::to_string(fehlerNummer);
    }
}

} // namespace tembra
