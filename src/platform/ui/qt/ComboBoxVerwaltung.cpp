#include "platform/ui/qt/ComboBoxVerwaltung.h"

#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Nachschlagequelle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace tembra {

namespace {

constexpr const char* kQuelle = "ComboBoxVerwaltung";

bool istFest(const std::string& tabelle) { return tabelle == kFesteListe; }

db::Verbindung& programmVerbindung() {
    db::Verbindung* v = ui::nachschlagequelle().verbindung;
    if (!v) throw Fehler(91, "Die Auswahllisten haben keine Datenbankverbindung.", kQuelle);
    return *v;
}

// The list's own text: the typed text of an editable list, else the text of
// the selected entry.
QString listenText(const QComboBox* combo) { return combo->currentText(); }

void setzeListenText(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) {
        const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(i);
        combo->setEditText(text);
    } else {
        combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

// A column name read from the table itself, quoted for SQL text.
std::string spaltenName(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Only entries that carry an id count: an entry without one (an editable
// box can gain such an entry when the user presses Enter) names no row.
int findeText(const QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text && combo->itemData(i).isValid()) return i;
    return -1;
}

} // namespace

namespace ComboBoxVerwaltung {

void fuelleAusTabelle(QComboBox* combo, const std::string& Tabelle) {
    if (istFest(Tabelle)) return;
    fuelleAusTabelle(combo, Tabelle, programmVerbindung());
}

void fuelleAusTabelle(QComboBox* combo, const std::string& Tabelle, db::Verbindung& v) {
    if (istFest(Tabelle)) return;
    const std::string tabelle = db::sqlBezeichner(Tabelle);
    const std::vector<std::string> spalten = v.spaltenNamen(tabelle);
    if (spalten.size() < 2)
        throw Fehler(3265, "Die Tabelle " + tabelle + " hat keine Spalte für den Listentext.", kQuelle);
    // Ordered without regard to letter case, as the database engine always
    // sorted texts. Read everything before the list changes, so a failing query leaves it as it was.
    db::Recordset rs(v, "SELECT * FROM " + tabelle + " ORDER BY " + spaltenName(spalten[1]) +
                                 " COLLATE NOCASE");
    std::vector<std::pair<QString, int32_t>> eintraege;
    for (; !rs.eof(); rs.moveNext()) {
        const db::Wert& id = rs.field(0);
        eintraege.emplace_back(QString::fromStdString(rs.field(1).alsTextOderLeer()), id.istNull() ? 0 : id.alsLong());
    }
    const QString gemerkt = listenText(combo);
    const QSignalBlocker sperre(combo);
    // Typed texts become rows of the table through gibIdZumText, never
    // entries of the box itself.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->clear();
    for (const auto& [text, id] : eintraege) combo->addItem(text, QVariant(static_cast<int>(id)));
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
    if (!gemerkt.isEmpty()) setzeListenText(combo, gemerkt);
}

void waehleEintragNachId(QComboBox* combo, int32_t id) {
    if (id <= 0) setzeListenText(combo, QString());
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == id) {
            combo->setCurrentIndex(i);
            if (combo->isEditable()) combo->setEditText(combo->itemText(i));
            return;
        }
    }
}

int32_t gibIdZumText(QComboBox* combo, const std::string& Tabelle) {
    const QString text = listenText(combo);
    const int i = findeText(combo, text);
    if (i >= 0) return combo->itemData(i).toInt();
    if (istFest(Tabelle) || text.isEmpty()) return 0;
    return gibIdZumText(combo, Tabelle, programmVerbindung());
}

int32_t gibIdZumText(QComboBox* combo, const std::string& Tabelle, db::Verbindung& v) {
    const QString text = listenText(combo);
    int i = findeText(combo, text);
    if (i >= 0) return combo->itemData(i).toInt();
    // A fixed list gains no entries; an empty text names no row.
    if (istFest(Tabelle) || text.isEmpty()) return 0;
    fuegeEintragHinzu(Tabelle, text.toStdString(), v);
    fuelleAusTabelle(combo, Tabelle, v);
    i = findeText(combo, text);
    return i >= 0 ? combo->itemData(i).toInt() : 0;
}

void fuegeEintragHinzu(const std::string& Tabelle, const std::string& Text) {
    if (istFest(Tabelle)) return;
    fuegeEintragHinzu(Tabelle, Text, programmVerbindung());
}

void fuegeEintragHinzu(const std::string& Tabelle, const std::string& Text, db::Verbindung& v) {
    if (istFest(Tabelle)) return;
    const std::string tabelle = db::sqlBezeichner(Tabelle);
    const bool wetterpunkt = konv::gleichOhneFall(tabelle, "WetterPunkte");
    const auto& erweitere = ui::nachschlagequelle().erweitereSchema;
    // A weather location becomes a table: without its schema extension, or
    // with a name that cannot be a table name, no row is added.
    if (wetterpunkt && !erweitere)
        throw Fehler(91, "Die Schema-Erweiterung für neue Wetterpunkte ist nicht eingerichtet.", kQuelle);
    if (wetterpunkt && !db::istSqlBezeichner(Text))
        throw Fehler(5, "Der Ortsname \"" + Text +
                            "\" ist ungültig: erlaubt sind Buchstaben A-Z, Ziffern und \"_\", zuerst ein Buchstabe.",
                     kQuelle);
    const std::vector<std::string> spalten = v.spaltenNamen(tabelle);
    if (spalten.size() < 2)
        throw Fehler(3265, "Die Tabelle " + tabelle + " hat keine Spalte für den Listentext.", kQuelle);
    // The row and its schema extension land together or not at all.
    db::Transaktion t(v);
    v.execute("INSERT INTO " + tabelle + " (" + spaltenName(spalten[1]) + ") VALUES (?)", {db::Wert(Text)});
    if (erweitere) erweitere(tabelle, Text);
    t.commit();
}

} // namespace ComboBoxVerwaltung

} // namespace tembra
