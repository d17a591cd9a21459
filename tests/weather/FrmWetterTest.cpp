#include <QTest>
class FrmWetterTest : public QObject { Q_OBJECT };
QTEST_MAIN(FrmWetterTest)
#include "FrmWetterTest.moc"
