#include "support/testmain.h"

#include "platform/sharedring.h"

#include <QVector>

// Canvases placed round a file of shared memory never overwrite bytes the window system may still be reading,
// and a window system that answers by the next canvas never holds one up, while the program asks it for an
// answer only a few times a round.

using platform::SharedRing;

namespace {

constexpr std::size_t kRound = 4 * 1024 * 1024;
constexpr std::size_t kLength = 8 * 1024 * 1024;

} // namespace

class TestSharedRing : public QObject
{
    Q_OBJECT

private slots:
    void answeredBytesOnlyAreReused_data();
    void answeredBytesOnlyAreReused();
    void promptAnswersNeverHoldUpACanvas_data();
    void promptAnswersNeverHoldUpACanvas();
};

void TestSharedRing::answeredBytesOnlyAreReused_data()
{
    QTest::addColumn<quint32>("firstRequest");

    QTest::newRow("requests numbered from 1") << quint32(1);
    QTest::newRow("numbers past half their range") << quint32(0x7ffffff0u);
    QTest::newRow("numbers going round") << quint32(0xfffffffeu);
}

void TestSharedRing::answeredBytesOnlyAreReused()
{
    QFETCH(quint32, firstRequest);
    SharedRing ring(kRound, kLength);

    QCOMPARE(ring.place(kRound / 2), std::int64_t(0));
    QVERIFY(ring.sent(firstRequest));
    // Fits exactly after the first.
    QCOMPARE(ring.place(kRound / 2), std::int64_t(kRound / 2));
    QVERIFY(ring.sent(firstRequest + 3));

    // Round again: the first canvas's bytes are not answered for yet.
    QCOMPARE(ring.place(kRound / 4), std::int64_t(-1));
    // An answer for an earlier request says nothing of it.
    ring.answered(firstRequest - 1);
    QCOMPARE(ring.place(kRound / 4), std::int64_t(-1));
    ring.answered(firstRequest);
    QCOMPARE(ring.place(kRound / 4), std::int64_t(0));
    ring.sent(firstRequest + 4);

    // The next reaches into the second canvas, sent after the answered request.
    QCOMPARE(ring.place(kRound / 2), std::int64_t(-1));
    ring.answered(firstRequest + 2);
    QCOMPARE(ring.place(kRound / 2), std::int64_t(-1));
    // An answer for a later request answers for every one before it.
    ring.answered(firstRequest + 5);
    QCOMPARE(ring.place(kRound / 2), std::int64_t(kRound / 4));
    ring.sent(firstRequest + 6);

    // One longer than a round starts at the start, past the round's end, once the round is answered for.
    QCOMPARE(ring.place(kRound + 1), std::int64_t(-1));
    ring.answered(firstRequest + 6);
    QCOMPARE(ring.place(kRound + 1), std::int64_t(0));

    // Nothing is longer than the file; a canvas placed and not sent leaves its bytes free.
    QCOMPARE(ring.place(kLength + 1), std::int64_t(-1));
    QCOMPARE(ring.place(kLength), std::int64_t(0));
    QCOMPARE(ring.place(kLength), std::int64_t(0));
}

void TestSharedRing::promptAnswersNeverHoldUpACanvas_data()
{
    QTest::addColumn<QVector<std::size_t>>("lengths");
    QTest::addColumn<int>("mostAnswers");

    // 200 canvases, their lengths taken in turn.
    QTest::newRow("a gauge's parts, a tenth of a round") << QVector<std::size_t>{kRound / 10} << 46;
    QTest::newRow("many small canvases") << QVector<std::size_t>{64 * 1024 + 4} << 8;
    QTest::newRow("lengths that change") << QVector<std::size_t>{kRound / 10, kRound / 3, 200000, kRound / 7}
                                         << 100;
    // A running clock's seconds, then its minute's turn.
    QVector<std::size_t> minute(59, 300 * 1024);
    minute.append(kLength * 7 / 8);
    QTest::newRow("seconds and a minute's turn") << minute << 40;
    // Each starts a round of its own and needs its own answer.
    QTest::newRow("more than half a round") << QVector<std::size_t>{kRound / 2 + 64} << 200;
    QTest::newRow("the whole file") << QVector<std::size_t>{kLength} << 200;
    QTest::newRow("half a round, then more than a round") << QVector<std::size_t>{kRound / 2, kRound * 3 / 2}
                                                         << 200;
}

void TestSharedRing::promptAnswersNeverHoldUpACanvas()
{
    QFETCH(QVector<std::size_t>, lengths);
    QFETCH(int, mostAnswers);
    SharedRing ring(kRound, kLength);

    // Each canvas goes in two requests; the window system answers what was asked by the time of the next.
    std::uint32_t request = 0;
    QVector<std::uint32_t> asked;
    int answers = 0;
    for (int canvas = 0; canvas < 200; ++canvas) {
        for (const std::uint32_t answer : asked)
            ring.answered(answer);
        asked.clear();
        const std::size_t length = lengths[canvas % lengths.size()];
        const std::int64_t offset = ring.place(length);
        QVERIFY2(offset >= 0, qPrintable(QStringLiteral("canvas %1 held up").arg(canvas)));
        QVERIFY(std::size_t(offset) + length <= kLength);
        request += 2;
        if (ring.sent(request)) {
            asked.append(++request);
            ++answers;
        }
    }
    QVERIFY2(answers <= mostAnswers, qPrintable(QStringLiteral("%1 answers asked for").arg(answers)));
}

VESPERA_TEST_MAIN(TestSharedRing)
#include "tst_sharedring.moc"
