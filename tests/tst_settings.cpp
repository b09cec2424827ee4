#include "support/testmain.h"

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutFile();
};

void TestSettings::defaultsWithoutFile()
{
    auto* app = QtApplication::instance();
    QCOMPARE(app->mode(), 4);
}

VESPERA_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
