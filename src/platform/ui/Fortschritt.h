#pragma once
// The three windows that long operations show while they run: the plain
// progress window, the forecast progress window with its cancel button and
// the three-line import status window. These classes hold the windows' state
// and the bar arithmetic; they are Qt-free so logic runs headless. The Qt
// windows derive from them and only mirror the state on screen.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tembra::ui {

// Every bar runs from 0 to this value whatever the number of steps.
inline constexpr int32_t kBalkenMaximum = 32767;

// frmFortschritt: a bar and a line of text.
class Fortschritt {
public:
    static constexpr int kBreiteTwips = 4530;
    static constexpr int kHoeheTwips = 855;
    static constexpr const char* kDesignText = "Import wird durchgeführt. Bitte haben Sie etwas Geduld!";

    Fortschritt();
    virtual ~Fortschritt();
    Fortschritt(const Fortschritt&) = delete;
    Fortschritt& operator=(const Fortschritt&) = delete;

    // Prepares the bar for n steps; n = 0 changes nothing.
    void initialize(int32_t countOfSteps);
    // Advances the bar by one step, never beyond the maximum. The bar's own
    // whole value carries the progress, so every step is rounded on its own.
    void MakeAStep();

    // ProgressBar1, set directly by callers that drive the bar themselves.
    void setzeBereich(int32_t minimum, int32_t maximum);
    void setzeWert(int32_t wert);
    int32_t minimum() const { return min_; }
    int32_t maximum() const { return max_; }
    int32_t wert() const { return wert_; }
    float schritt() const { return schritt_; }

    // Label1.
    void setzeText(const std::string& text);
    const std::string& text() const { return text_; }

    void zeige();
    void verberge();
    bool sichtbar() const { return sichtbar_; }

protected:
    // Called after every change of state; a window repaints itself here.
    virtual void geaendert() {}

private:
    int32_t min_ = 0;
    int32_t max_ = kBalkenMaximum;
    int32_t wert_ = 0;
    float schritt_ = 0.0f;
    std::string text_ = kDesignText;
    bool sichtbar_ = false;
};

// Called when the user clicks "Abbrechen" in the forecast progress window.
// The running forecast installs a function that sets its gPrognoseStatus to
// -1; none is installed between runs.
void setzePrognoseAbbruch(std::function<void()> rueckruf);

// frmPrognoseFortschritt: bar, text line and the button "Abbrechen".
class PrognoseFortschritt {
public:
    static constexpr int kBreiteTwips = 4680;
    static constexpr int kDesignHoeheTwips = 720;
    static constexpr int kHoeheMitKnopfTwips = 1275;
    static constexpr int kHoeheAbgebrochenTwips = 810;
    static constexpr const char* kDesignText = "Prognose wird ausgeführt. Bitte warten.";
    static constexpr const char* kAbbruchText = "Prognose wird abgebrochen!";
    static constexpr const char* kKnopfText = "Abbrechen";

    PrognoseFortschritt();
    virtual ~PrognoseFortschritt();
    PrognoseFortschritt(const PrognoseFortschritt&) = delete;
    PrognoseFortschritt& operator=(const PrognoseFortschritt&) = delete;

    // Prepares the bar for `maximum` steps (below 1 counts as 1). The step
    // size is accepted for the callers' sake and not used.
    void initiereBalken(double maximum, double schrittgroesse = 1);
    // Makes the cancel button reachable and shows the window (not modal).
    void show_withCancelButton();
    // Advances the position by one increment; the position stays unrounded,
    // so many small steps still move the bar.
    void einSchritt();
    // The click on "Abbrechen": short window, button hidden, abort text,
    // the installed cancel function runs and abbruchAngefordert() is true.
    void cmdCancel_Click();

    void setzeText(const std::string& text);      // Label1
    const std::string& text() const { return text_; }
    void setzeAbbrechenAktiv(bool aktiv);         // cmdCancel.Enabled
    bool abbrechenAktiv() const { return knopfAktiv_; }
    bool abbrechenSichtbar() const { return knopfSichtbar_; }
    bool abbruchAngefordert() const { return abbruch_; }

    int hoeheTwips() const { return hoehe_; }
    int32_t wert() const { return wert_; }
    float position() const { return position_; }
    float schritte() const { return schritte_; }
    float inkrement() const { return inkrement_; }

    void zeige();
    void verberge();
    bool sichtbar() const { return sichtbar_; }

protected:
    virtual void geaendert() {}

private:
    float schritte_ = 1.0f;
    float inkrement_ = 0.0f;
    float position_ = 0.0f;
    int32_t wert_ = 0;
    int hoehe_ = kDesignHoeheTwips;
    std::string text_ = kDesignText;
    bool knopfSichtbar_ = false;
    bool knopfAktiv_ = true;
    bool abbruch_ = false;
    bool sichtbar_ = false;
};

// frmImportstatus: three lines, the newest on top.
class Importstatus {
public:
    static constexpr int kBreiteTwips = 6240;
    static constexpr int kHoeheTwips = 840;

    Importstatus();
    virtual ~Importstatus();
    Importstatus(const Importstatus&) = delete;
    Importstatus& operator=(const Importstatus&) = delete;

    // Shows the text as the newest line; the oldest of three is dropped.
    void meldeImport(const std::string& text);
    // Line 0 is the top line.
    const std::string& zeile(int index) const { return zeilen_.at(static_cast<size_t>(index)); }

    void zeige();
    void verberge();
    bool sichtbar() const { return sichtbar_; }

protected:
    virtual void geaendert() {}

private:
    std::array<std::string, 3> zeilen_;
    bool sichtbar_ = false;
};

} // namespace tembra::ui
