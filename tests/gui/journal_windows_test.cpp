// The Journal and Trends windows on a journal file written beside them, offscreen: what
// they list and plot, their filters, paging, live updates, export, zoom, and what their
// renders show. Both read on threads of their own, so every result is waited for.

#include <QtTest>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "journal/journal_support.h"
#include "journal_windows/journal_window.h"
#include "journal_windows/trends_window.h"
#include "support/temp_dir.h"

namespace onefortwo {

namespace {

EventEntry Event(int64_t t_ms, const char* device, const char* kind, const char* text) {
  return EventEntry{t_ms, device, kind, text, ""};
}

QStringList Texts(EventTableModel& model) {
  QStringList texts;
  for (int row = 0; row < model.rowCount(); ++row)
    texts << QString::fromStdString(model.event(row).entry.text);
  return texts;
}

// Whether `image` has a pixel within 40 of `color` in each channel.
bool HasColour(const QImage& image, const QColor& color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - color.red()) < 40 && std::abs(p.green() - color.green()) < 40 &&
          std::abs(p.blue() - color.blue()) < 40 && p != QColor(Qt::white))
        return true;
    }
  return false;
}

// The names in `folder`, sorted.
QStringList Files(const std::string& folder) {
  return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// While it lives, no file of this process may grow past `bytes` (writes beyond fail as on
// a full disk, instead of raising SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }

 private:
  rlimit previous_;
  void (*previous_signal_)(int);
};

const QColor kBlueA(0x1f, 0x5f, 0xbf);
const QColor kGreenC(0x2a, 0x9d, 0x3c);

}  // namespace

class JournalWindowsTest : public QObject {
  Q_OBJECT

 private:
  struct Journal {
    Journal() {
      std::string why;
      if (!writer.Open(path, JournalDb::Mode::writer, kThreeAm, &why)) qFatal("%s", why.c_str());
    }
    void Write(const std::vector<EventEntry>& events, const std::vector<ReadingEntry>& readings = {}) {
      std::string why;
      if (!writer.Write(events, readings, &why)) qFatal("%s", why.c_str());
    }
    TempDir dir;
    std::string path = dir.path() + "journal.sqlite";
    JournalDb writer;
    FakeWallClock clock{kThreeAm + 3600000};
  };

 private slots:
  void ListsNewestFirstFiltersAndFollowsTheJournal() {
    Journal j;
    j.Write({Event(kThreeAm, "A", "fault raised", "Fault: Over Temperature"),
             Event(kThreeAm + 1000, "controller", "switch changed", "Waveguide switch 1 A -> B, by the controller itself"),
             Event(kThreeAm + 2000, "A", "alarm acknowledged", "Alarm acknowledged"),
             Event(kThreeAm - 86400000, "station", "station started", "Station started, version 2.0")});
    JournalWindow window(j.path, j.clock);
    window.show();
    QTRY_COMPARE(Texts(window.model()),
                 (QStringList{"Alarm acknowledged", "Waveguide switch 1 A -> B, by the controller itself",
                              "Fault: Over Temperature", "Station started, version 2.0"}));
    QCOMPARE(window.model().data(window.model().index(0, EventTableModel::time_column), Qt::DisplayRole).toString(),
             QString("2026-12-10 03:00:02.000"));
    QTRY_COMPARE(window.state_label()->text(), QString("4 events shown"));

    // A filter reads on the model's thread: the state line says so until its events come.
    window.device_box()->setCurrentIndex(window.device_box()->findData(QString("A")));
    QCOMPARE(window.state_label()->text(), QString("Reading the journal..."));
    QTRY_COMPARE(Texts(window.model()), (QStringList{"Alarm acknowledged", "Fault: Over Temperature"}));
    QCOMPARE(window.state_label()->text(), QString("2 events shown"));
    window.kind_box()->setCurrentIndex(window.kind_box()->findData(QString("fault raised")));
    QTRY_COMPARE(Texts(window.model()), (QStringList{"Fault: Over Temperature"}));
    window.device_box()->setCurrentIndex(0);
    window.kind_box()->setCurrentIndex(0);
    window.search_box()->setText("SWITCH 1");
    QTRY_COMPARE(Texts(window.model()), (QStringList{"Waveguide switch 1 A -> B, by the controller itself"}));
    window.search_box()->clear();
    window.range_box()->setCurrentIndex(1);  // the last hour of the clock: not the start
    QTRY_COMPARE(window.model().rowCount(), 3);
    window.range_box()->setCurrentIndex(5);  // from - to
    QVERIFY(window.from_edit()->isEnabled());
    window.from_edit()->setDateTime(QDateTime::fromMSecsSinceEpoch(kThreeAm + 500, Qt::UTC));
    window.to_edit()->setDateTime(QDateTime::fromMSecsSinceEpoch(kThreeAm + 1500, Qt::UTC));
    QTRY_COMPARE(Texts(window.model()), QStringList{"Waveguide switch 1 A -> B, by the controller itself"});
    window.range_box()->setCurrentIndex(0);
    QTRY_COMPARE(window.model().rowCount(), 4);

    // Filters changed faster than the journal answers: only the last one's events are
    // ever shown after it, whatever the reads asked for before it bring back.
    std::vector<QStringList> shown;
    connect(&window.model(), &QAbstractItemModel::modelReset, this,
            [&] { shown.push_back(Texts(window.model())); });
    window.device_box()->setCurrentIndex(window.device_box()->findData(QString("A")));
    window.device_box()->setCurrentIndex(window.device_box()->findData(QString("station")));
    shown.clear();
    QTRY_VERIFY(!window.model().reading());
    QCOMPARE(Texts(window.model()), QStringList{"Station started, version 2.0"});
    for (const QStringList& texts : shown)
      QVERIFY2(texts.isEmpty() || texts == QStringList{"Station started, version 2.0"},
               qPrintable(texts.join(", ")));
    window.model().disconnect(this);
    window.device_box()->setCurrentIndex(0);
    QTRY_COMPARE(window.model().rowCount(), 4);

    // Live: what the station writes comes in at the top on the next refresh.
    j.Write({Event(kThreeAm + 3000, "A", "fault reset", "Fault Reset pressed")});
    QTRY_COMPARE_WITH_TIMEOUT(Texts(window.model()).first(), QString("Fault Reset pressed"),
                              3 * JournalWindow::kRefreshMs);
    QCOMPARE(window.model().rowCount(), 5);
  }

  void PagesThroughManyEventsAndExportsWhatTheFilterShows() {
    Journal j;
    std::vector<EventEntry> events;
    for (int i = 0; i < 1200; ++i)
      events.push_back(Event(kThreeAm + i, i % 2 ? "A" : "B", "state changed", std::to_string(i).c_str()));
    j.Write(events);
    JournalWindow window(j.path, j.clock);
    window.show();
    QTRY_COMPARE(window.model().rowCount(), EventTableModel::kPage);
    QVERIFY(window.model().canFetchMore(QModelIndex()));
    QCOMPARE(window.state_label()->text(), QString("500 events shown, older ones as you scroll"));
    window.table()->scrollToBottom();
    QTRY_VERIFY(window.model().rowCount() > EventTableModel::kPage);
    // Asked for while a page is being read, the next is read after it.
    QTRY_VERIFY((window.model().fetchMore(QModelIndex()), !window.model().canFetchMore(QModelIndex())));
    QCOMPARE(window.model().rowCount(), 1200);
    QCOMPARE(Texts(window.model()).last(), QString("0"));
    for (int row = 1; row < 1200; ++row)
      QVERIFY(window.model().event(row).entry.t_ms < window.model().event(row - 1).entry.t_ms);

    // The export writes what the filter shows, as the journal's CSV writer does.
    window.device_box()->setCurrentIndex(window.device_box()->findData(QString("A")));
    QTRY_VERIFY(!window.model().reading());
    const std::string file = j.dir.path() + "shown.csv";
    QSignalSpy finished(&window, &JournalWindow::exportFinished);
    window.ExportTo(QString::fromStdString(file));
    QVERIFY(!window.export_button()->isEnabled());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QVERIFY(window.export_button()->isEnabled());
    QCOMPARE(window.export_label()->text(), QString::fromStdString("Exported 600 events to " + file));
    const std::string text = Contents(file);
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 601L);
    QVERIFY(text.rfind("time,device,kind,text,user\n2026-12-10T03:00:01.199Z,A,state changed,1199,\n", 0) == 0);
    JournalDb reader;
    std::string why;
    QVERIFY(reader.Open(j.path, JournalDb::Mode::reader, 0, &why));
    EventQuery query;
    query.filter.device = "A";
    std::ostringstream expected;
    QVERIFY(WriteEventsCsv(reader, query, expected, &why));
    QVERIFY(text == expected.str());
    QCOMPARE(Files(j.dir.path()).filter(".csv"), QStringList{"shown.csv"});

    // A file that cannot be written: the export line and a message box say why.
    window.ExportTo("/nonexistent/folder/x.csv");
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.takeFirst().at(0).toBool(), false);
    QVERIFY(window.export_label()->text().startsWith("Export failed: cannot write /nonexistent/folder/x.csv"));
    QMessageBox* message = window.findChild<QMessageBox*>();
    QVERIFY(message != nullptr);
    QVERIFY(message->isVisible());
    QCOMPARE(message->windowModality(), Qt::WindowModal);
    QVERIFY(message->text().startsWith("cannot write /nonexistent/folder/x.csv"));
    message->accept();
  }

  // "Export CSV..." asks for the file in a window-modal dialog, answered through its
  // signal, and exports once a file is chosen.
  void ExportAsksForTheFileWithoutHoldingUpTheLoop() {
    Journal j;
    j.Write({Event(kThreeAm, "A", "fault raised", "Fault: Over Temperature")});
    JournalWindow window(j.path, j.clock);
    window.show();
    QTRY_COMPARE(window.model().rowCount(), 1);
    QSignalSpy finished(&window, &JournalWindow::exportFinished);
    window.export_button()->click();  // returns with the dialog open
    QFileDialog* dialog = window.findChild<QFileDialog*>();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    const QString file = QString::fromStdString(j.dir.path() + "chosen.csv");
    emit dialog->fileSelected(file);
    dialog->close();
    QVERIFY(finished.wait(10000));
    QCOMPARE(Contents(file.toStdString()),
             std::string("time,device,kind,text,user\n2026-12-10T03:00:00.000Z,A,fault raised,Fault: Over Temperature,\n"));
  }

  // An export that fails part-way (here the file may not grow past 64 KiB, as on a full
  // disk) or is stopped by closing the window leaves an earlier file of that name as it was,
  // and no temporary file beside it.
  void ExportFailedOrStoppedLeavesNoPartialFile() {
    Journal j;
    std::vector<EventEntry> events;
    for (int i = 0; i < 100000; ++i)
      events.push_back(Event(kThreeAm - i, "B", "contact lost", "Contact lost: no reply to three queries in a row"));
    j.Write(events);
    const std::string file = j.dir.path() + "events.csv";
    const std::string earlier = "time,device,kind,text,user\n";
    j.dir.Write("events.csv", earlier);
    const QStringList before = Files(j.dir.path());

    auto* window = new JournalWindow(j.path, j.clock);
    QSignalSpy finished(window, &JournalWindow::exportFinished);
    {
      FileSizeLimit limit(64 * 1024);
      window->ExportTo(QString::fromStdString(file));
      QVERIFY(finished.wait(30000));
    }
    QCOMPARE(finished.takeFirst().at(0).toBool(), false);
    QVERIFY2(window->export_label()->text().startsWith("Export failed: cannot write " + QString::fromStdString(file)),
             qPrintable(window->export_label()->text()));
    QCOMPARE(Contents(file), earlier);
    QCOMPARE(Files(j.dir.path()), before);

    // Closed part-way through writing.
    window->ExportTo(QString::fromStdString(file));
    QVERIFY(QTest::qWaitFor([&] { return window->export_label()->text() == "Exporting 100000 events..."; }, 10000));
    delete window;
    QCOMPARE(finished.count(), 0);
    QCOMPARE(Contents(file), earlier);
    QCOMPARE(Files(j.dir.path()), before);
  }

  void SaysWhenThereIsNoJournalYetAndShowsItOnceThereIs() {
    TempDir dir;
    FakeWallClock clock;
    const std::string path = dir.path() + "journal.sqlite";
    JournalWindow window(path, clock);
    QTRY_COMPARE(QString::fromStdString(window.model().problem()), QString::fromStdString("no journal at " + path));
    QCOMPARE(window.state_label()->text(), QString::fromStdString("Cannot read the journal: no journal at " + path));
    JournalDb writer;
    std::string why;
    QVERIFY(writer.Open(path, JournalDb::Mode::writer, kThreeAm, &why));
    QVERIFY(writer.Write({Event(kThreeAm, "station", "station started", "Station started, version 2.0")}, {}, &why));
    window.model().Refresh();
    QTRY_COMPARE(Texts(window.model()), QStringList{"Station started, version 2.0"});
    QVERIFY(window.model().problem().empty());
    QCOMPARE(window.state_label()->text(), QString("1 event shown"));
  }

  // Two hours of A and B, one reply a second: A's helix current climbs, B's stays.
  void PlotsTheChosenReadingsAndAmplifiersInTheirUnits() {
    Journal j;
    std::vector<ReadingEntry> readings;
    for (int64_t t = kThreeAm - 3600000; t < kThreeAm + 3600000; t += 1000) {
      for (int amp = 0; amp < 2; ++amp) {
        ReadingEntry r{t, amp, 10, 3.0 + (amp == 0 ? (t - kThreeAm) / 3.6e6 : 0), 5.4, 37, 60, 25};
        readings.push_back(r);
      }
    }
    j.Write({}, readings);
    TrendsWindow window(j.path, j.clock);
    window.range_box()->setCurrentIndex(0);  // the last hour
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowRange();
    QVERIFY(window.reading());
    QCOMPARE(window.state_label()->text(), QString("Reading the journal..."));
    QTRY_VERIFY(!window.reading());
    QCOMPARE(window.charts().size(), size_t{2});
    QCOMPARE(window.charts()[0].value_axis->titleText(), QString("Forward power (dBm)"));
    QCOMPARE(window.charts()[1].value_axis->titleText(), QString("Helix current (mA)"));
    const TrendsWindow::Chart& current = window.charts()[1];
    const int width = static_cast<int>(current.chart->plotArea().width());
    QVERIFY(width > 100);
    // A bucket a pixel: the means, and the spread's two points a bucket.
    QLineSeries* a = current.series[0];
    QVERIFY(a->count() > width / 2);
    QVERIFY(a->count() <= width);
    QLineSeries* spread = current.envelope[0];
    QVERIFY(spread->count() > width);
    QVERIFY(spread->count() <= 2 * width);
    QVERIFY(current.series[2]->count() == 0);  // C: no readings
    QVERIFY(std::abs(a->at(0).y() - 3.0) < 0.01);
    QCOMPARE(spread->at(0).y(), 3.0);
    QVERIFY(std::abs(spread->at(spread->count() - 1).y() - 4.0) < 0.01);
    QVERIFY(current.value_axis->min() < 3.0 && current.value_axis->max() > 4.0);
    QCOMPARE(current.time_axis->min().toMSecsSinceEpoch(), kThreeAm);
    QCOMPARE(current.time_axis->max().toMSecsSinceEpoch(), kThreeAm + 3600000);

    // What the render shows: A's line in its colour, no C.
    const QRect plot = current.chart->plotArea().toRect();
    const QImage shown = current.view->grab().toImage().copy(plot);
    QVERIFY(HasColour(shown, kBlueA));
    QVERIFY(!HasColour(shown, kGreenC));
    window.amp_box(0)->setChecked(false);
    QVERIFY(!current.series[0]->isVisible());
    QTRY_VERIFY(!window.reading());
    QVERIFY(!HasColour(current.view->grab().toImage().copy(plot), kBlueA));

    // A third reading adds a chart with its own unit.
    window.reading_box(Reading::temperature)->setChecked(true);
    QCOMPARE(window.charts().size(), size_t{3});
    QCOMPARE(window.charts()[2].value_axis->titleText(), QString::fromUtf8("Temperature (\u00B0C)"));
    QTRY_VERIFY(!window.reading());
    QVERIFY(window.charts()[2].series[1]->count() > width / 2);
    QCOMPARE(window.charts()[2].series[1]->at(0).y(), 37.0);
  }

  void ZoomAndPanReadTheJournalAgainAtTheScreensResolution() {
    Journal j;
    std::vector<ReadingEntry> readings;
    for (int64_t t = kThreeAm - 3600000; t < kThreeAm + 3600000; t += 250)
      readings.push_back(ReadingEntry{t, 0, 10, 3.0 + (t / 250 % 2) * 0.1, 5.4, 37, 60, 25});
    j.Write({}, readings);
    TrendsWindow window(j.path, j.clock);
    window.range_box()->setCurrentIndex(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowRange();
    QTRY_VERIFY(!window.reading());
    QVERIFY(window.state_label()->text().contains(" s"));

    // Zooming one chart to 10 minutes: every chart follows, and the lines are read again.
    const TrendsWindow::Chart& first = window.charts()[0];
    const TrendsWindow::Chart& second = window.charts()[1];
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(kThreeAm + 1800000);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(kThreeAm + 2400000);
    first.time_axis->setRange(from, to);
    QCOMPARE(second.time_axis->min(), from);
    QTRY_COMPARE(window.visible_since(), kThreeAm + 1800000);
    QTRY_VERIFY(second.series[0]->count() > 0 &&
                second.series[0]->at(0).x() >= static_cast<double>(kThreeAm + 1800000));
    // 600 s over the chart's pixels: buckets under a second here, so each holds a reply or
    // two.
    QTRY_VERIFY(window.state_label()->text().contains("per 0."));

    // The wheel zooms about the pointer; a double-click brings the whole range back.
    QWheelEvent wheel(QPointF(first.chart->plotArea().center()), QPointF(), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(first.view->viewport(), &wheel);
    QTRY_VERIFY(window.visible_until() - window.visible_since() > 600000);
    QTest::mouseDClick(first.view->viewport(), Qt::LeftButton, {}, first.chart->plotArea().center().toPoint());
    QTRY_COMPARE(window.visible_since(), kThreeAm);
    QCOMPARE(window.visible_until(), kThreeAm + 3600000);
  }

  // Two zooms faster than the journal answers: the charts only ever show the second.
  void ASupersededReloadIsNeverShown() {
    Journal j;
    std::vector<ReadingEntry> readings;
    for (int64_t t = kThreeAm - 3600000; t < kThreeAm + 3600000; t += 250)
      readings.push_back(ReadingEntry{t, static_cast<int>(t / 250 % 3), 10, 3.1, 5.4, 37, 60, 25});
    j.Write({}, readings);
    TrendsWindow window(j.path, j.clock);
    window.range_box()->setCurrentIndex(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowRange();
    QTRY_VERIFY(!window.reading());
    const TrendsWindow::Chart& chart = window.charts()[1];
    std::vector<std::pair<qint64, qint64>> shown;
    connect(chart.time_axis, &QDateTimeAxis::rangeChanged, this, [&](const QDateTime& min, const QDateTime& max) {
      shown.emplace_back(min.toMSecsSinceEpoch(), max.toMSecsSinceEpoch());
    });
    const int64_t second_from = kThreeAm + 1800000;
    const int64_t second_to = kThreeAm + 2400000;
    window.ZoomTo(kThreeAm, kThreeAm + 600000);
    window.ZoomTo(second_from, second_to);
    QTRY_VERIFY(!window.reading());
    QVERIFY(!shown.empty());
    for (const auto& range : shown) {
      QCOMPARE(range.first, second_from);
      QCOMPARE(range.second, second_to);
    }
    for (int amp = 0; amp < 3; ++amp) {
      QLineSeries* line = chart.series[static_cast<size_t>(amp)];
      QVERIFY(line->count() > 0);
      QVERIFY(line->at(0).x() >= static_cast<double>(second_from));
      QVERIFY(line->at(line->count() - 1).x() < static_cast<double>(second_to));
    }
  }

  // Windows closed (destroyed) while they read: nothing of theirs runs after them, and the
  // next windows read the same journal.
  void ClosingAWindowWhileItReadsIsSafe() {
    Journal j;
    std::vector<ReadingEntry> readings;
    for (int64_t t = kThreeAm - 3600000; t < kThreeAm + 3600000; t += 250)
      readings.push_back(ReadingEntry{t, static_cast<int>(t / 250 % 3), 10, 3.1, 5.4, 37, 60, 25});
    std::vector<EventEntry> events;
    for (int i = 0; i < 2000; ++i) events.push_back(Event(kThreeAm - i, "A", "state changed", "x"));
    j.Write(events, readings);
    for (int round = 0; round < 3; ++round) {
      auto* trends = new TrendsWindow(j.path, j.clock);
      trends->show();
      trends->ZoomTo(kThreeAm - 3600000, kThreeAm);
      QVERIFY(trends->reading());
      delete trends;
      auto* journal = new JournalWindow(j.path, j.clock);
      QVERIFY(journal->model().reading());
      delete journal;
      QCoreApplication::processEvents();
    }
    TrendsWindow trends(j.path, j.clock);
    JournalWindow journal(j.path, j.clock);
    QTRY_VERIFY(!trends.reading() && !journal.model().reading());
    QVERIFY(trends.charts()[0].series[0]->count() > 0);
    QCOMPARE(journal.model().rowCount(), EventTableModel::kPage);
  }
};

}  // namespace onefortwo

QTEST_MAIN(onefortwo::JournalWindowsTest)
#include "journal_windows_test.moc"
