// The waits both programs share: what ends them (the condition, the time limit, an exit asked of
// the thread), waits nested in handlers, conditions no event announces, and the pauses.
#include "link/event_wait.h"

#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace zl = zorvane::link;

namespace {

// Marks when it fires. A wait that ought to have ended well before leaves it unfired; one that
// sleeps on (a lost wake-up) is woken by it only to find it fired.
class Sentinel {
public:
    explicit Sentinel(int ms = 5000) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fired_ = true; });
        timer_.start(ms);
    }
    bool fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

} // namespace

class LinkEventWaitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ends_data() {
        QTest::addColumn<bool>("endOnQuit");
        QTest::newRow("handling events") << false;
        QTest::newRow("in a nested loop") << true;
    }

    void conditionEndsTheWait_data() { ends_data(); }
    void conditionEndsTheWait() {
        QFETCH(bool, endOnQuit);
        bool done = false;
        QTimer::singleShot(20, this, [&] { done = true; });
        const Sentinel late;
        QVERIFY(zl::waitUntil([&] { return done; }, {.timeoutMs = 10000, .endOnQuit = endOnQuit}));
        QVERIFY(!late.fired());

        // A condition that already holds is not waited for: nothing pending is handled.
        bool handled = false;
        QMetaObject::invokeMethod(
            this, [&] { handled = true; }, Qt::QueuedConnection);
        QVERIFY(zl::waitUntil([] { return true; }, {.endOnQuit = endOnQuit}));
        QVERIFY(!handled);
        zl::processPendingEvents();
        QVERIFY(handled);
    }

    void timeLimitEndsTheWait_data() { ends_data(); }
    void timeLimitEndsTheWait() {
        QFETCH(bool, endOnQuit);
        bool handled = false;
        QTimer::singleShot(0, this, [&] { handled = true; });
        const Sentinel late;
        QVERIFY(!zl::waitUntil([] { return false; }, {.timeoutMs = 50, .endOnQuit = endOnQuit}));
        QVERIFY(handled); // events were handled meanwhile
        QVERIFY(!late.fired());
    }

    void aNestedWaitLeavesTheOuterOnesTimeLimit_data() { ends_data(); }
    void aNestedWaitLeavesTheOuterOnesTimeLimit() {
        // The inner wait wakes earlier and uses up the wake-up: the outer one must still wake at
        // its own time limit rather than sleep until something else happens.
        QFETCH(bool, endOnQuit);
        bool innerEnded = false;
        QTimer::singleShot(10, this, [&] {
            zl::waitUntil([] { return false; }, {.timeoutMs = 20});
            innerEnded = true;
        });
        const Sentinel late;
        QVERIFY(!zl::waitUntil([] { return false; }, {.timeoutMs = 200, .endOnQuit = endOnQuit}));
        QVERIFY(innerEnded);
        QVERIFY(!late.fired());
    }

    void recheckSeesAConditionNoEventAnnounces_data() { ends_data(); }
    void recheckSeesAConditionNoEventAnnounces() {
        QFETCH(bool, endOnQuit);
        std::atomic<bool> there = false;
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            there = true; // no event tells this thread
        });
        const Sentinel late;
        const bool seen =
            zl::waitUntil([&] { return there.load(); },
                          {.timeoutMs = 10000, .endOnQuit = endOnQuit, .recheckMs = 5});
        other.join();
        QVERIFY(seen);
        QVERIFY(!late.fired());
    }

    void quitEndsOnlyTheWaitsThatSaySo_data() {
        QTest::addColumn<bool>("endOnQuit");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the gateway's wait for an answer goes on") << false << true;
        QTest::newRow("the wait for the service ends") << true << false;
    }
    void quitEndsOnlyTheWaitsThatSaySo() {
        // On a thread of its own: the application's exit cannot be taken back once asked.
        QFETCH(bool, endOnQuit);
        QFETCH(bool, answered);
        bool result = !answered;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            bool done = false;
            QTimer quit;
            QTimer answer;
            QObject::connect(&quit, &QTimer::timeout, [] { QThread::currentThread()->exit(); });
            QObject::connect(&answer, &QTimer::timeout, [&] { done = true; });
            quit.start(20);
            answer.start(150);
            result =
                zl::waitUntil([&] { return done; }, {.timeoutMs = 10000, .endOnQuit = endOnQuit});
        }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QCOMPARE(result, answered);
    }

    void pausesHandlePendingEvents() {
        // Also a pause of 0 handles what is pending.
        bool posted = false;
        QMetaObject::invokeMethod(
            this, [&] { posted = true; }, Qt::QueuedConnection);
        zl::pauseMs(0);
        QVERIFY(posted);
    }
};

QTEST_GUILESS_MAIN(LinkEventWaitTest)
#include "link_event_wait_test.moc"
