// Splash, about box and the import-rules window.
#include "Umgebung.h"

#include "platform/core/Konvertierung.h"
#include "shell/Infofenster.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;
namespace fs = std::filesystem;

using Infofenster = FensterTest;

TEST_F(Infofenster, SplashEndsAfterItsTimerOrAtOnceOnAClick) {
    {
        frmSplash s(nullptr, 50);
        EXPECT_EQ(s.Timer1()->interval(), 50);
        EXPECT_EQ(s.lblProductName()->text(), "Tembra");
        EXPECT_EQ(s.lblVersion()->text(), "Version " + versionText());
        EXPECT_DOUBLE_EQ(s.lblProductName()->font().pointSizeF(), 32.25);
        EXPECT_TRUE(s.lblProductName()->font().bold());
        EXPECT_DOUBLE_EQ(s.lblVersion()->font().pointSizeF(), 12.0);
        EXPECT_TRUE(s.lblVersion()->font().bold());
        // It ends when its timer fires, not before.
        QSignalSpy abgelaufen(s.Timer1(), &QTimer::timeout);
        EXPECT_TRUE(s.Timer1()->isActive());
        s.exec();
        EXPECT_EQ(abgelaufen.count(), 1);
        EXPECT_FALSE(s.isVisible());
    }
    frmSplash s(nullptr, 60000);
    EXPECT_EQ(frmSplash().Timer1()->interval(), 8000);
    // A click ends it while its timer still runs, and stops the timer.
    QSignalSpy abgelaufen(s.Timer1(), &QTimer::timeout);
    bool liefNochBeimKlick = false;
    QTimer::singleShot(0, [&] {
        liefNochBeimKlick = s.Timer1()->isActive();
        QTest::mouseClick(&s, Qt::LeftButton);
    });
    EXPECT_EQ(s.exec(), QDialog::Accepted);
    EXPECT_TRUE(liefNochBeimKlick);
    EXPECT_EQ(abgelaufen.count(), 0);
    EXPECT_FALSE(s.Timer1()->isActive());
}

TEST_F(Infofenster, AboutCaptionShowsTheSameVersion) {
    frmAbout a;
    EXPECT_EQ(a.windowTitle(), "Tembra v" + versionText());
}

TEST_F(Infofenster, ImportRulesWindowSetsTheDateWhenItLoads) {
    gImportInfoDatum = 0;
    frmTembraInfo i;
    EXPECT_EQ(i.windowTitle(), "Info Tembra");
    EXPECT_LT(konv::jetzt() - gImportInfoDatum, 1.0 / 24);
    EXPECT_EQ(i.cmdWeiter()->text(), "Weiter >>");
    const auto text = i.rtbInfo()->toPlainText();
    for (const char* t : {"Wichtig beim Kundenimport:", "Wichtig beim Lademodellimport:", "Wichtig beim Wetterimport:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    QTimer::singleShot(0, [&] { i.cmdWeiter()->click(); });
    EXPECT_EQ(i.exec(), QDialog::Accepted);
}
