// SPDX-License-Identifier: GPL-3.0-or-later
// The monkey: seeded random use of the main window (MonkeyDriver.h), checked
// after every key and click (MonkeyChecks.h), each press of "Рассчитать" down
// to the report's figures.
//
// Without MONKEY_SEED the suite runs a few fixed seeds, so a failure can be
// replayed, and each of them must reach every outcome of a press (a report,
// no income, an error box, a press held by a warning). MONKEY_SEED=<n> runs
// that seed alone, MONKEY_SEED=random a fresh one; either way the seed is
// printed. MONKEY_ACTIONS (default 5000) sets the length of a run,
// MONKEY_VERBOSE=1 prints each action before it runs, for a crash.
//
// Level table: tests/data/ui/exp.ini, where level L begins at 100 * (L - 1)^2.
#include "Dialogs.h"
#include "MonkeyDriver.h"
#include "UiTestSupport.h"

#include <QRandomGenerator>

#include <memory>

namespace {

// Chosen once and kept: together they reach every outcome.
constexpr std::array<quint64, 3> kFixedSeeds = {1, 2, 3};

// Keys a widget ignores are normal here; the offscreen platform's notes too.
QtMessageHandler g_previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && (message.contains(QLatin1String("not accepted by receiving")) ||
                                 message.startsWith(QLatin1String("This plugin does not support"))))
        return;
    g_previousHandler(type, context, message);
}

int EnvironmentNumber(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void randomUseKeepsTheWindowSound_data();
    void randomUseKeepsTheWindowSound();
    void sameSeedReplaysTheSameRun();

  private:
    std::unique_ptr<gui::dialogs::Recorder> m_dialogs;
    std::unique_ptr<Monkey> m_monkey;
    quint64 m_seed = 0;
    ModalWatchdog m_watchdog;
};

void MonkeyTest::initTestCase() {
    g_previousHandler = qInstallMessageHandler(QuietHandler);
}

void MonkeyTest::cleanupTestCase() {
    qInstallMessageHandler(g_previousHandler);
}

void MonkeyTest::init() {
    m_dialogs = std::make_unique<gui::dialogs::Recorder>();
}

// A failure names the seed and the actions that led to it.
void MonkeyTest::cleanup() {
    if (QTest::currentTestFailed() && m_monkey) {
        const QStringList trace = m_monkey->Trace();
        qInfo("seed %llu failed at action %d; the last actions:", m_seed, m_monkey->Action());
        for (qsizetype i = std::max<qsizetype>(0, m_monkey->Action() - 15);
             i <= m_monkey->Action() && i < trace.size(); ++i)
            qInfo("  %lld: %s", static_cast<long long>(i), qUtf8Printable(trace[i]));
        qInfo("  then: %s", qUtf8Printable(trace.mid(m_monkey->Action() + 1).join(u'\n')));
    }
    m_monkey.reset();
    m_dialogs.reset();
}

void MonkeyTest::randomUseKeepsTheWindowSound_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<bool>("fixed");
    const QString chosen = qEnvironmentVariable("MONKEY_SEED");
    if (chosen == QLatin1String("random")) {
        QTest::newRow("fresh seed") << QRandomGenerator::system()->generate64() << false;
        return;
    }
    bool ok = false;
    const quint64 seed = chosen.toULongLong(&ok);
    if (ok) {
        QTest::newRow("chosen seed") << seed << false;
        return;
    }
    for (quint64 fixed : kFixedSeeds)
        QTest::addRow("seed %llu", fixed) << fixed << true;
}

void MonkeyTest::randomUseKeepsTheWindowSound() {
    QFETCH(quint64, seed);
    QFETCH(bool, fixed);
    m_seed = seed;
    const int actions = EnvironmentNumber("MONKEY_ACTIONS", 5000);
    qInfo("%d actions; replay with MONKEY_SEED=%llu MONKEY_ACTIONS=%d", actions, seed, actions);
    m_monkey = std::make_unique<Monkey>(seed, *m_dialogs, kTable);
    m_monkey->Run(actions, qEnvironmentVariableIsSet("MONKEY_VERBOSE"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_monkey->Action(), actions);

    const Tally &tally = m_monkey->Counts();
    qInfo("presses: %d reports, %d without income, %d error boxes, %d held by a warning; "
          "%d warnings, %d descriptions, %d restarts",
          tally.reports, tally.noIncome, tally.errorBoxes, tally.heldPresses, tally.warnings,
          tally.descriptions, tally.reopenings);
    // A fixed seed's run is the same every time, so what it reached it always
    // reaches; a run of another seed or length may miss an outcome by chance.
    if (fixed && actions == 5000) {
        QVERIFY(tally.reports > 0);
        QVERIFY(tally.noIncome > 0);
        QVERIFY(tally.errorBoxes > 0);
        QVERIFY(tally.heldPresses > 0);
        QVERIFY(tally.warnings > 0);
        QVERIFY(tally.descriptions > 0);
        QVERIFY(tally.reopenings > 0);
    }
}

void MonkeyTest::sameSeedReplaysTheSameRun() {
    bool ok = false;
    m_seed = qEnvironmentVariable("MONKEY_SEED").toULongLong(&ok);
    if (!ok)
        m_seed = kFixedSeeds.front();
    qInfo("replay with MONKEY_SEED=%llu", m_seed);
    QStringList traces[2];
    for (QStringList &trace : traces) {
        m_dialogs->Clear();
        m_monkey.reset();
        m_monkey = std::make_unique<Monkey>(m_seed, *m_dialogs, kTable);
        m_monkey->Run(300, false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_monkey->Action(), 300);
        trace = m_monkey->Trace();
    }
    QCOMPARE(traces[1], traces[0]);
}

UI_TEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
