// The journal windows' reader thread: the latest read asked for is the only one that
// delivers, a superseded read is told to stop (its SQL interrupted), and a reader destroyed
// mid-read stops the read, waits for it and delivers nothing. Reads here wait on gates the
// test opens, so that each case happens in the order it names.

#include <sqlite3.h>

#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "journal/journal_support.h"
#include "journal_windows/journal_reader.h"
#include "support/temp_dir.h"

namespace onefortwo {
namespace {

// Holds a read until the test lets it go (or, when `until_stopped`, until it is stopped),
// noting whether it was told to stop meanwhile.
struct Gate {
  JournalReader::Job Job(bool until_stopped, int result) {
    return [this, until_stopped, result](JournalReader::Context& context) -> JournalReader::Delivery {
      started = true;
      while (!(until_stopped ? context.stopped() : released.load())) {
        if (context.stopped()) saw_stop = true;
        std::this_thread::yield();
      }
      if (context.stopped()) saw_stop = true;
      finished = true;
      return [this, result] { delivered = result; };
    };
  }
  std::atomic<bool> started{false};
  std::atomic<bool> released{false};
  std::atomic<bool> saw_stop{false};
  std::atomic<bool> finished{false};
  int delivered = 0;
};

// A query that counts to ten billion: minutes, unless it is interrupted.
constexpr const char* kEndless =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000000000) "
    "SELECT COUNT(*) FROM n";

}  // namespace

class JournalReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void OnlyTheLatestReadDeliversAndTheOneUnderWayIsStopped() {
    JournalReader reader("unused");
    Gate first;
    reader.Post(first.Job(false, 1));
    QTRY_VERIFY(first.started);
    std::atomic<bool> second_ran{false};
    reader.Post([&](JournalReader::Context&) -> JournalReader::Delivery {
      second_ran = true;
      return nullptr;
    });
    int third = 0;
    reader.Post([&](JournalReader::Context&) -> JournalReader::Delivery { return [&] { third = 3; }; });
    QVERIFY(reader.busy());
    QTRY_VERIFY(first.saw_stop);
    first.released = true;
    QTRY_COMPARE(third, 3);
    QVERIFY(!reader.busy());
    QVERIFY(!second_ran);  // replaced while it waited
    QCOMPARE(first.delivered, 0);

    // Progress of a read is handed over while it runs; once superseded, neither its
    // progress nor its result is.
    std::atomic<int> step{0};
    QStringList seen;
    reader.Post([&](JournalReader::Context& context) -> JournalReader::Delivery {
      context.Deliver([&] { seen << "halfway"; });
      step = 1;
      while (step == 1) std::this_thread::yield();
      context.Deliver([&] { seen << "late"; });
      return [&] { seen << "done"; };
    });
    QTRY_COMPARE(seen, QStringList{"halfway"});
    reader.Cancel();
    QVERIFY(!reader.busy());
    step = 2;
    int after = 0;
    reader.Post([&](JournalReader::Context&) -> JournalReader::Delivery { return [&] { after = 1; }; });
    QTRY_COMPARE(after, 1);
    QCOMPARE(seen, QStringList{"halfway"});
  }

  // Destroyed while a read runs, or after it finished but before its delivery was taken:
  // the read ends, the destructor returns, and the delivery never runs.
  void DestroyedMidReadDeliversNothing() {
    Gate running;
    auto reader = std::make_unique<JournalReader>("unused");
    reader->Post(running.Job(true, 1));
    QTRY_VERIFY(running.started);
    reader.reset();
    QVERIFY(running.saw_stop);
    QVERIFY(running.finished);

    Gate done;
    reader = std::make_unique<JournalReader>("unused");
    done.released = true;
    reader->Post(done.Job(false, 2));
    while (!done.finished) std::this_thread::yield();  // no event taken meanwhile
    reader.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(running.delivered + done.delivered, 0);
  }

  // A statement of a read no longer wanted is interrupted, however long it would run.
  void StoppedReadsInterruptTheirSql_data() {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("superseded") << false;
    QTest::newRow("reader destroyed") << true;
  }
  void StoppedReadsInterruptTheirSql() {
    QFETCH(bool, destroy);
    TempDir dir;
    const std::string path = dir.path() + "journal.sqlite";
    JournalDb writer;
    std::string why;
    QVERIFY2(writer.Open(path, JournalDb::Mode::writer, kThreeAm, &why), why.c_str());

    auto reader = std::make_unique<JournalReader>(path);
    std::atomic<bool> started{false};
    std::atomic<int> code{-1};
    std::string error;
    reader->Post([&](JournalReader::Context& context) -> JournalReader::Delivery {
      std::string opened_why;
      const JournalDb* db = context.Open(&opened_why);
      if (db == nullptr) {
        error = opened_why;
        code = SQLITE_CANTOPEN;
        return nullptr;
      }
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db->handle(), kEndless, -1, &statement, nullptr);
      started = true;
      const int stepped = sqlite3_step(statement);
      error = sqlite3_errmsg(db->handle());
      sqlite3_finalize(statement);
      code = stepped;
      return nullptr;
    });
    QTRY_VERIFY(started);
    if (destroy) {
      reader.reset();
    } else {
      bool next = false;
      reader->Post([&](JournalReader::Context& context) -> JournalReader::Delivery {
        std::string open_why;
        return context.Open(&open_why) != nullptr ? JournalReader::Delivery([&] { next = true; }) : nullptr;
      });
      QTRY_VERIFY(next);  // on the same connection, still open
    }
    QTRY_COMPARE(code.load(), SQLITE_INTERRUPT);
    QCOMPARE(QString::fromStdString(error), QString("interrupted"));
  }
};

}  // namespace onefortwo

QTEST_MAIN(onefortwo::JournalReaderTest)
#include "journal_reader_test.moc"
