#pragma once
// The filterable list grid of the list windows: a table over a ListenSatz
// with a filter strip above it (a toggle and one editable box per column,
// each box keeping a history of the texts typed into it), sorting by a
// click on a column header, row selection by the record selectors at the
// left edge with Shift ranges formed from bookmarks, the filter boxes kept
// aligned with the first visible column, and F5 as the refresh key.
//
// The grid shows the ListenSatz it is bound to and never owns it; the
// filter and the sort order are set on that list. Cells are never editable.
#include "platform/ui/qt/ListenGitterDaten.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

class QComboBox;
class QTableView;
class QToolButton;

namespace tembra {

class ListenGitterModell : public QAbstractTableModel {
public:
    explicit ListenGitterModell(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setzeSatz(ListenSatz* satz);
    ListenSatz* satz() const { return satz_; }
    void setzeFormat(int spalte, const SpaltenFormat& format);
    const SpaltenFormat& format(int spalte) const;
    // Re-reads the rows of the list (after its filter or sort changed).
    void neuLesen();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text a cell shows.
    QString zellText(int zeile, int spalte) const;

private:
    ListenSatz* satz_ = nullptr;
    std::map<int, SpaltenFormat> formate_;
};

class ListenGitter : public QWidget {
public:
    // What a window may switch off or change of the standard behaviour.
    struct Verhalten {
        bool kopfSortierung = true;        // a header click sorts
        bool nurEineSpalteSortiert = true; // a drag over several headers sorts nothing
        bool ersteSpalteNachSortierung = true; // the first visible column is restored after a sort
        bool bereichsAuswahl = true;       // Shift extends the selection by bookmarks
        // With bereichsAuswahl: Shift selects the shown rows from the row
        // that was current to the clicked one, in place of the selection
        // (the anchor is then a shown row, not a bookmark).
        bool bereichNachZeilen = false;
        // A click on a cell selects its row as a click on the row's record
        // selector does (Ctrl adds or removes it, Shift makes a range), so
        // that the highlighted rows are those an action takes.
        bool zellKlickWaehltZeile = false;
    };

    explicit ListenGitter(QWidget* parent = nullptr);
    ~ListenGitter() override;

    void setzeVerhalten(const Verhalten& v) { verhalten_ = v; }
    // Object names of the filter strip, its toggle and its boxes (the
    // boxes are named prefix + index), for a window with two grids.
    void benenneFilterleiste(const QString& leiste, const QString& knopf, const QString& boxPraefix);

    // --- binding ---------------------------------------------------------
    // Binds the grid to the list (nullptr unbinds). After a reset of the
    // column layout the binding makes one column per field, with widths
    // from the contents; otherwise the columns keep their widths when the
    // fields are the same. The display formats are cleared.
    void binde(ListenSatz* satz);
    void loese() { binde(nullptr); }
    bool gebunden() const;
    ListenSatz* satz() const;
    // The next binding builds its columns anew.
    void setzeSpaltenlayoutZurueck() { layoutZuruecksetzen_ = true; }
    void setzeFormat(int spalte, const SpaltenFormat& format);
    const SpaltenFormat& format(int spalte) const;
    int spaltenAnzahl() const;
    QString spaltenName(int spalte) const;
    int spaltenBreite(int spalte) const;
    void setzeSpaltenBreite(int spalte, int pixel);

    // Run by the grid after its own rebindings (filter off, sort): the
    // window's display formats.
    std::function<void()> formatiereSpalten;
    // Run on F5 in the grid; none = F5 does nothing here.
    std::function<void()> aktualisieren;
    // Run after a click on a record selector has changed the selection.
    std::function<void()> auswahlGeaendert;

    // --- rows ------------------------------------------------------------
    int zeilenAnzahl() const;
    int aktuelleZeile() const; // -1 when none
    void setzeAktuelleZeile(int zeile, int spalte = 0);
    int aktuelleSpalte() const;
    int aktuellesLesezeichen() const;
    QString zellText(int zeile, int spalte) const;
    const ListenWert& wert(int zeile, int spalte) const;

    // Selected rows as bookmarks, in the order in which they were selected.
    const std::vector<int>& auswahl() const { return auswahl_; }
    void setzeAuswahl(std::vector<int> lesezeichen);
    // Adds a bookmark to the selection; false when it cannot be selected
    // (not among the shown records).
    bool fuegeAuswahlHinzu(int lesezeichen);
    // A click on the record selector of a shown row, with the modifiers held.
    void klickeZeilenwaehler(int zeile, Qt::KeyboardModifiers mods);
    // The anchor of a Shift range (bookmark, -1 = none). A window with two
    // grids may let them share one anchor.
    int32_t auswahlAnker() const { return *anker_; }
    void setzeAuswahlAnker(int32_t a) { *anker_ = a; }
    void teileAnker(int32_t* anker) { anker_ = anker ? anker : &eigenerAnker_; }

    // --- sort ------------------------------------------------------------
    // What a click on the header of that column does.
    void kopfKlick(int spalte) { kopfLoslassen(spalte, spalte); }
    void sortiereNach(int spalte);

    // --- filter bar ------------------------------------------------------
    void erzeugeFilterleiste();
    void entferneFilterleiste();
    void richteFilterleisteAus();
    QWidget* filterLeiste() const { return leiste_; }
    QToolButton* filterKnopf() const { return knopf_; }
    int filterBoxAnzahl() const { return static_cast<int>(boxen_.size()); }
    QComboBox* filterBox(int i) const;
    bool filterAn() const;
    // Sets the toggle, which runs its handler as a click does.
    void setzeFilterAn(bool an);
    // What the loss of focus of filter box i does: the history.
    void merkeFilterText(int i);
    void zeigeFilterleiste(bool sichtbar);
    int filterleistenHoehe() const;

    // The grid's first visible column, and the mirror the filter bar keeps.
    int ersteSichtbareSpalteDesGitters() const;
    void setzeErsteSichtbareSpalteDesGitters(int spalte);
    int ersteSichtbareSpalte() const { return ersteSichtbareSpalte_; }
    void setzeErsteSichtbareSpalte(int s) { ersteSichtbareSpalte_ = s; }

    QTableView* tabelle() const { return tabelle_; }
    ListenGitterModell* modell() const { return modell_; }

    // Pixels for a length in twips.
    int twips(int t) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void filterUmgeschaltet(bool an);
    void spaltenGeaendert();
    void ersteSpalteVerfolgen();
    void kopfLoslassen(int erste, int letzte);
    void neuBinden();
    void zeigeAuswahl();
    void leereAuswahl();
    void behalteGezeigteAuswahl();
    void bereichErgaenzen();
    void zeilenBereich();
    void ordneAn();
    int boxUrsprung() const;
    QComboBox* neueBox();

    Verhalten verhalten_;
    ListenGitterModell* modell_ = nullptr;
    QTableView* tabelle_ = nullptr;
    QWidget* leiste_ = nullptr;
    QToolButton* knopf_ = nullptr;
    std::vector<QComboBox*> boxen_;
    std::vector<int> auswahl_;          // bookmarks, in the order selected
    std::unordered_set<int> gewaehlt_;  // the same bookmarks, for membership
    int32_t eigenerAnker_ = -1;
    int32_t* anker_ = &eigenerAnker_;
    int ersteSichtbareSpalte_ = 0;
    bool layoutZuruecksetzen_ = true;
    bool binden_ = false;
    bool leisteSichtbar_ = true;
    int kopfGedrueckt_ = -1;
    int kopfLetzte_ = -1;
    QString boxPraefix_ = QStringLiteral("cmbFilter");
};

} // namespace tembra
