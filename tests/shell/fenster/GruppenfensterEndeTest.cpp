// At program end the group membership window still asks its closing
// questions, but the main window closes all the same.
#include "Umgebung.h"

#include "customers/frmKGruppenDetail.h"
#include "shell/MDIZentrale.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QPointer>

using namespace tembra;
using tembra::test::FensterTest;

namespace {
class GruppenfensterEnde : public FensterTest {};
} // namespace

TEST_F(GruppenfensterEnde, NoKeepsTheGroupTheProgramEndsTheFlagIsWritten) {
    auto ordner = neuerDatenordner();
    gDBVerbindung.open(ordner + "/data.ypr");
    gDBVerbindung.execute("insert into KGruppen (GruppenName) values ('Leer')");
    const auto gid = static_cast<int32_t>(gDBVerbindung.letzteId());
    auto w = std::make_unique<shell::MDIZentrale>();
    w->show();
    gGruppeZumBearbeiten = std::to_string(gid);
    QPointer<frmKGruppenDetail> f = zeigeKGruppenDetail();
    ASSERT_TRUE(f);
    EXPECT_EQ(w->mdiBereich()->subWindowList().size(), 1);
    f->chkFahrplan()->click();
    skript.antworte(ui::Antwort::Nein);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(skript.meldungsTexte().at(0), "Diese Gruppe ist Leer!\r\nSoll sie gelöscht werden?");
    EXPECT_FALSE(w->isVisible());
    db::Recordset r(gDBVerbindung, "select FahrplanGR from KGruppen where GruppenID=?", {db::Wert(gid)});
    ASSERT_FALSE(r.eof());
    EXPECT_TRUE(r.field(0).alsBool());
    w.reset();
    EXPECT_TRUE(f.isNull());
}
