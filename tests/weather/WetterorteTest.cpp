#include <QTest>
class WetterorteTest : public QObject { Q_OBJECT };
QTEST_MAIN(WetterorteTest)
#include "WetterorteTest.moc"
