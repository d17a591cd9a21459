// The example data as a user meets it in the customer window: every example
// customer opens and saves unchanged, without a message.
#include "Umgebung.h"

#include "beispieldaten/Beispieldaten.h"
#include "customers/frmKundenDetail.h"
#include "data/Programmzustand.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

using namespace tembra;
using tembra::test::FensterTest;

namespace {
class Beispielkunden : public FensterTest {};
} // namespace

TEST_F(Beispielkunden, EveryExampleCustomerSavesUnchangedInTheCustomerWindow) {
    const auto ordner = wurzel / "beispiel";
    beispieldaten::erzeugeBeispielordner(ordner.string());
    gDatenPfad = ordner.string() + "/";
    Datenbankarbeit::oeffneDatenbank();
    skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    std::vector<int32_t> kunden;
    for (db::Recordset rs(gDBVerbindung, "select KID from Kunden order by KID"); !rs.eof(); rs.moveNext())
        kunden.push_back(rs.field(0).alsLong());
    ASSERT_FALSE(kunden.empty());
    for (int32_t kid : kunden) {
        SCOPED_TRACE("KID " + std::to_string(kid));
        gKundeZumBearbeiten = std::to_string(kid);
        QPointer<frmKundenDetail> f = frmKundenDetail::Edit();
        ASSERT_TRUE(f);
        QCoreApplication::processEvents();
        f->cmdUpdateClose_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::string meldungen;
        for (const auto& m : skript.meldungsTexte()) meldungen += "\n  " + m;
        EXPECT_TRUE(meldungen.empty()) << "KID " << kid << ":" << meldungen;
        if (f) f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        skript.leere();
        skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    }
    gDBVerbindung.close();
}
