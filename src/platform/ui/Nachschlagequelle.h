#pragma once
// Where the lookup selection lists read their tables: the program's database
// connection, and the schema extension that a new lookup row needs (a new
// weather location gets its weather table). The data layer installs both
// once the database is open; the lists fail clearly while none is installed.
#include <functional>
#include <string>

namespace tembra::db {
class Verbindung;
}

namespace tembra::ui {

// Called after a row with `text` was added to the lookup table `tabelle`.
using SchemaErweiterung = std::function<void(const std::string& tabelle, const std::string& text)>;

struct Nachschlagequelle {
    db::Verbindung* verbindung = nullptr;
    SchemaErweiterung erweitereSchema;
};

void setzeNachschlagequelle(db::Verbindung* verbindung, SchemaErweiterung erweitereSchema);
const Nachschlagequelle& nachschlagequelle();

} // namespace tembra::ui
