#pragma once
// The headless implementation of the dialog seam for batch runs: every
// question gets its default answer and every message goes to standard error.
#include "platform/ui/Dialoge.h"

#include <iosfwd>

namespace tembra::ui {

class StapelDialoge : public Dialoge {
public:
    // Messages go to `aus` (standard error when nullptr).
    explicit StapelDialoge(std::ostream* aus = nullptr);
    ~StapelDialoge() override;

    // Answers Cancel (no file) and writes a line.
    std::optional<std::string> waehleDatei(const DateiAnfrage& anfrage) override;
    std::unique_ptr<Fortschritt> neuerFortschritt() override;
    bool istFensterGeladen(const std::string& name) const override;
    // Writes the line (after the context) to the output.
    void protokolliere(const std::string& zeile) override;

protected:
    Antwort zeigeMeldung(const Meldung& m) override;
    // Answers the default text, as if OK was pressed at once.
    std::string zeigeEingabe(const Eingabe& e) override;
    std::unique_ptr<PrognoseFortschritt> neuerPrognoseFortschritt() override;
    std::unique_ptr<Importstatus> neuerImportstatus() override;

private:
    // The output, with the context (when one is set) begun on a new line.
    std::ostream& aus() const;
    std::ostream& zeile() const;
    // The text with plain line breaks, each following line begun with the context.
    std::string mitKontext(const std::string& text) const;
    std::ostream* aus_;
};

} // namespace tembra::ui
