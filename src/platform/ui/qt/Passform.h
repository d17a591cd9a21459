#pragma once
// How windows fit this platform: the Qt translations and the German locale,
// and the one sizing rule every window follows. Controls keep the twip
// positions of their design, but this platform's font is wider than the
// one the designs were made for, so after each layout a window calls
// passeAn(): every caption gets at least the room its text needs.
#include <QSize>
#include <QString>

class QAbstractItemView;
class QApplication;
class QComboBox;
class QTableView;
class QWidget;

namespace tembra::ui {

// Installs Qt's German translations (file dialog, calendar, the buttons of
// message and input boxes, context menus) and makes German the default
// locale. True when the translations were found.
bool richteDeutschEin(QApplication& app);

// Before the application object exists: the time format of the user's
// system becomes German, so the file dialog shows German dates. Only the
// time category changes; numbers keep the C library's reading.
void setzeDeutschesZeitformat();

// The fit of one window, after its own layout has placed the controls:
// - a label, button, check box, radio button or group box whose text is
//   wider (or taller) than the control grows to it; it keeps its left edge,
//   or its right edge when growing to the right would leave its parent;
// - neighbours in the same row that the grown control would cover move
//   along, away from it;
// - the window (and a container whose controls need more room) gets a
//   minimum size that holds every control, and grows to it when smaller;
//   only what the fit adds counts, not controls a stale layout left outside
//   (a window just made smaller lays itself out again on its own);
// - a grown window moves back into the main window's inner area (a child
//   window) or onto its screen (a window of its own) where it sticks out.
// Calling it again after an unchanged layout changes nothing.
void passeAn(QWidget* fenster);

// Tab goes through the window's controls as the screen shows them: row by
// row from the top, each row from left to right (a control whose middle
// lies within the height of a row's first control belongs to that row).
// passeAn() does this after each fit.
void ordneTabFolge(QWidget* fenster);

// Keeps a window fitted: passeAn() now, and again after each change of its
// size, once the window's own layout has run. The main window does this for
// every child window it shows.
void passeFortlaufendAn(QWidget* fenster);

// Columns of a grid start wide enough for their heading and the longest text
// of their first rows (up to groessteSpaltenbreite()); a column never gets
// narrower than it is. A text the column cuts shows whole as a tooltip.
void passeSpaltenAn(QTableView* gitter, int ersteZeilen = 1000);
// The widest a column of texts starts: about fifty characters.
int groessteSpaltenbreite(const QWidget* gitter);

// A box's popup list is as wide as its longest entry, also after a refill;
// an editable box shows the start of its text except while the user types.
// passeAn() does this for every box of the window.
void zeigeAuswahlGanz(QComboBox* box);
// A list or grid shows a text its cell cuts whole as a tooltip. passeAn()
// does this for every list of the window.
void zeigeGekuerztesAlsTipp(QAbstractItemView* liste);
// True for the inner list of a box or a calendar.
bool inListe(const QWidget* w);

// A window that opens grows so that a list of it shows all its rows and its
// entries whole, as far as the room allows (a child window: the main
// window's inner area). The window's own layout hands the growth on to the
// list. It measures once the window is shown (call it when the window has
// its rows, e.g. at the end of its constructor).
void gibListeRaum(QWidget* fenster, QAbstractItemView* liste);
// The room a window may take: a child window's inner area less its frame,
// else its screen.
QSize raumFuerFenster(const QWidget* fenster);

// The width the text of a control needs on this platform (0 for a control
// without a caption): what passeAn() gives it at least.
int noetigeBreite(const QWidget* control);
int noetigeHoehe(const QWidget* control);
// The width a window of its own needs for its title in the frame's title
// bar: the title in bold, the window's icon and three buttons.
int noetigeTitelBreite(const QWidget* fenster);
// The caption of a control as it is shown (mnemonic "&" removed); empty for other widgets.
QString beschriftung(const QWidget* control);

} // namespace tembra::ui
