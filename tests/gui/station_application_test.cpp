// The station put together: start-up with and without a port, the timer running under a
// modal box, and the core's requests reaching the windows.

#include "station_application.h"
#include "station_parts.h"

#include <QComboBox>
#include <QMenuBar>
#include <sys/stat.h>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "modal_watch.h"
#include "panel_button.h"
#include "serial_config_window.h"
#include "steady_clock.h"
#include "support/amp_reply.h"
#include "support/fake_clock.h"
#include "support/fake_serial_device.h"
#include "support/fake_sound.h"
#include "support/recording_events.h"
#include "support/temp_dir.h"

namespace onefortwo {

// A station application in a fresh working folder, on fake ports. `ClockType` is the fake
// clock, or the steady clock where the poll cycle's 200 ms need real time.
template <class ClockType = FakeClock>
struct AppRig {
  TempDir dir;
  FakeOpener opener;
  ClockType clock;
  FakeSound sound;
  StationApplication app{opener, clock, sound};
};

class StationApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void StartStacksThePanelsAndPlacesTheMainWindowBeside() {
    AppRig<> rig;
    rig.opener.Add("COM2");
    StationApplication& app = rig.app;
    TempDir& dir = rig.dir;
    app.Start(dir.path());

    QVERIFY(app.station().link.PortOpen());
    QVERIFY(app.main_window().isVisible());
    QVERIFY(app.timer().isActive());
    QCOMPARE(app.timer().interval(), 56);
    const QRect a = app.panel(0).frameGeometry();
    for (int amp = 0; amp < 3; ++amp) {
      QCOMPARE(app.panel(amp).windowTitle(), QString("Amplifier %1").arg(QChar('A' + amp)));
      QVERIFY(app.panel(amp).isVisible());
      app.panel(amp).button(kStateButton)->grab();
      QCOMPARE(app.panel(amp).button(kStateButton)->drawn_text(), QString("No Contact"));
      QCOMPARE(app.panel(amp).frameGeometry().topLeft(), a.topLeft() + QPoint(0, amp * a.height()));
    }
    const QRect main = app.main_window().frameGeometry();
    QCOMPARE(main.topLeft(), QPoint(a.right() + 1, a.top()));
    QVERIFY(main.right() <= QGuiApplication::primaryScreen()->availableGeometry().right());
  }

  void TimerPollsOnWhileTheExitQuestionIsOpen() {
    AppRig<SteadyClock> rig;  // the poll cycle's 200 ms need real time here
    const std::shared_ptr<FakeLine> line = rig.opener.Add("COM2");
    StationApplication& app = rig.app;
    TempDir& dir = rig.dir;
    app.Start(dir.path());
    QSignalSpy ticks(&app.timer(), &QTimer::timeout);

    QString title, text;
    int ticks_under_box = -1;
    size_t frames_under_box = 0;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      const int ticks_before = ticks.count();
      const size_t frames_before = line->frames.size();
      // Leave the question open for 800 ms (about 14 ticks), then answer No.
      QTimer::singleShot(800, box, [&, box, ticks_before, frames_before] {
        ticks_under_box = ticks.count() - ticks_before;
        frames_under_box = line->frames.size() - frames_before;
        box->button(QMessageBox::No)->click();
      });
    });
    app.main_window().Exit();
    // Asked again while open, it asks nothing more.
    app.main_window().Exit();

    QTRY_VERIFY_WITH_TIMEOUT(ticks_under_box >= 0, 5000);
    QCOMPARE(title, QString("Confirm"));
    QCOMPARE(text, QString("Exit 1:2 M&C?"));
    QVERIFY2(ticks_under_box >= 5, qPrintable(QString("%1 ticks").arg(ticks_under_box)));
    // Nobody answers on the fake line: one query every fourth tick, after the time-out.
    QVERIFY2(frames_under_box >= 1, qPrintable(QString("%1 queries").arg(frames_under_box)));
    QVERIFY(app.station().link.PortOpen());
  }

  // The journal beside sdefault.txt records the run from its start; View opens its windows.
  void TheJournalRecordsTheRunAndTheViewMenuOpensItsWindows() {
    AppRig<> rig;
    rig.opener.Add("COM2");
    StationApplication& app = rig.app;
    StationParts parts(CommandLine(), app, rig.dir.path());
    app.Start(rig.dir.path());
    QVERIFY(app.journal() != nullptr);
    QCOMPARE(QString::fromStdString(app.journal()->path()), QString::fromStdString(rig.dir.path() + "journal.sqlite"));
    app.journal()->Flush();
    QTRY_VERIFY(app.status_display().label(StatusField::journal) != nullptr);
    QTRY_COMPARE(app.status_display().label(StatusField::journal)->text(), QString("Journal: journal.sqlite"));

    QAction* journal = nullptr;
    QAction* trends = nullptr;
    for (QAction* menu : app.main_window().menuBar()->actions()) {
      if (menu->text() != "&View") continue;
      for (QAction* item : menu->menu()->actions()) {
        if (item->text() == "&Journal") journal = item;
        if (item->text() == "&Trends") trends = item;
      }
    }
    QVERIFY(journal && trends);
    journal->trigger();
    JournalWindow& window = app.ShowJournal();
    QVERIFY(window.isVisible());
    // The window reads the journal on a thread of its own.
    const auto texts = [&window] {
      QStringList shown;
      for (int row = 0; row < window.model().rowCount(); ++row)
        shown << QString::fromStdString(window.model().event(row).entry.text);
      return shown;
    };
    QTRY_COMPARE(texts(), (QStringList{"Port COM2 (9600 8N1) opened", "Station started, version 2.0"}));
    trends->trigger();
    QVERIFY(app.ShowTrends().isVisible());
    QCOMPARE(&app.ShowJournal(), &window);
  }

  // A journal that cannot open leaves the station polling and says why in the status bar.
  void AJournalThatCannotOpenLeavesTheStationRunning() {
    AppRig<> rig;
    auto line = rig.opener.Add("COM2");
    ::mkdir((rig.dir.path() + "journal.sqlite").c_str(), 0755);
    StationApplication& app = rig.app;
    StationParts parts(CommandLine(), app, rig.dir.path());
    app.Start(rig.dir.path());
    app.journal()->Flush();
    QTRY_VERIFY(app.status_display().label(StatusField::journal) != nullptr);
    QTRY_COMPARE(app.status_display().label(StatusField::journal)->text(),
                 QString("Journal off: cannot open journal.sqlite: unable to open database file; "
                         "trying again in 10 s"));
    QVERIFY(app.station().link.PortOpen());
    QVERIFY(app.timer().isActive());
    line->ClearWritten();
    rig.clock.AdvanceMs(300);
    app.main_timer().Tick();
    QVERIFY(!line->frames.empty());
  }

  void YesToTheExitQuestionEndsTheRun() {
    AppRig<> rig;
    rig.opener.Add("COM2");
    StationApplication& app = rig.app;
    TempDir& dir = rig.dir;
    app.Start(dir.path());
    WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    QTimer::singleShot(0, [&] { app.main_window().close(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });  // the exit never came
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!app.station().link.PortOpen());
  }

  // A signal or the display going away ends the station without a question, once however
  // often the end comes: not again after File, Exit's Yes, and not when it comes while the
  // exit question is open (the question's loop is left with no answer).
  void EndingWithoutAskingEndsTheRunOnce_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("twice") << "twice";
    QTest::newRow("after File, Exit's Yes") << "after yes";
    QTest::newRow("while the exit question is open") << "question open";
  }
  void EndingWithoutAskingEndsTheRunOnce() {
    QFETCH(QString, when);
    AppRig<> rig;
    rig.opener.Add("COM2");
    StationApplication& app = rig.app;
    app.Start(rig.dir.path());
    RecordingEvents events;
    app.station().events.Add(&events);

    QStringList asked;
    if (when != "twice") {
      WhenShown<QMessageBox>([&](QMessageBox* box) {
        asked << box->text();
        if (when == "after yes") box->button(QMessageBox::Yes)->click();
        if (when == "question open") app.EndWithoutAsking();
      });
    }
    QObject::connect(&app.main_window(), &MainWindow::exitConfirmed,
                     [&] { app.EndWithoutAsking(); });
    QTimer::singleShot(0, [&] {
      if (when == "twice") {
        app.EndWithoutAsking();
        app.EndWithoutAsking();
      } else {
        app.main_window().Exit();
      }
    });
    // The end never came (tied to the window, so that it cannot reach a later test).
    QTimer::singleShot(10000, &app.main_window(), [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QCOMPARE(events.log,
             (std::vector<std::string>{"port closed COM2: the station ends", "ended"}));
    QCOMPARE(asked, when == "twice" ? QStringList() : QStringList{"Exit 1:2 M&C?"});
    QVERIFY(!app.station().link.PortOpen());
    app.station().events.Remove(&events);
  }

  void WithoutAPortTheOperatorPicksOneBeforeTheStationShows() {
    AppRig<> rig;
    rig.opener.Add("COM5");
    StationApplication& app = rig.app;
    TempDir& dir = rig.dir;

    QStringList boxes;
    app.Start(dir.path());
    // Start returns with the dialog up, modal to the whole station, before the station
    // shows and before the timer runs.
    auto* dialog = qobject_cast<SerialConfigWindow*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    QVERIFY(!app.timer().isActive());
    QVERIFY(!app.main_window().isVisible());
    QComboBox* port = dialog->field(SerialConfigWindow::kPort);
    QCOMPARE(port->currentText(), QString("COM2"));
    QPushButton* ok = dialog->button(SerialConfigWindow::kOk);
    port->setEditText("COM9");
    ok->click();
    for (QMessageBox* box : dialog->findChildren<QMessageBox*>()) {
      boxes << box->windowTitle() + ": " + box->text();
      box->accept();
    }
    QVERIFY(dialog->isVisible());
    port->setEditText("COM5");
    ok->click();

    QCOMPARE(boxes, QStringList{"Problem: Can't open Com Port COM9."});
    QVERIFY(app.station().link.PortOpen());
    QCOMPARE(dir.Read("sdefault.txt"), std::string("COM5 9600 N 8 1"));
    QVERIFY(app.main_window().isVisible());
    QVERIFY(app.timer().isActive());
  }

  void FaultReplyOpensItsDialogFillsThePanelAndSoundsTheAlarm() {
    AppRig<> rig;
    const std::shared_ptr<FakeLine> line = rig.opener.Add("COM2");
    StationApplication& app = rig.app;
    TempDir& dir = rig.dir;
    app.Start(dir.path());
    app.timer().stop();  // the test gives the ticks
    const auto tick = [&] {
      rig.clock.AdvanceMs(56);
      app.main_timer().Tick();
    };
    for (int t = 0; t < 4; ++t) tick();
    QCOMPARE(line->frames.size(), size_t(1));  // amplifier A asked

    AmpReply faulted;
    faulted.state2 = 0x20;  // faulted: over voltage
    faulted.fault1 = 0x04;
    line->Feed(AckFrame(65, faulted.Text()));
    app.main_timer().count = 1;  // A's beep comes at the start of the next cycle
    tick();

    FaultDialogWindow* dialog = app.windows().fault_dialog(0);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QString("Amplifier A Fault"));
    QCOMPARE(dialog->FaultText(), QString(fault_string[fault_over_volt]));
    QCOMPARE(dialog->parentWidget(), &app.panel(0));
    app.panel(0).button(kStateButton)->grab();
    QCOMPARE(app.panel(0).button(kStateButton)->drawn_text(), QString("Faulted"));
    QCOMPARE(app.panel(0).Text(kAttenuationText), QString("10.0"));

    for (int t = 0; t < 12; ++t) tick();
    QCOMPARE(rig.sound.beeps, 1);
    dialog->button(FaultDialogWindow::kClose)->click();
    for (int t = 0; t < 13; ++t) tick();
    QCOMPARE(rig.sound.beeps, 1);
    QVERIFY(app.windows().fault_dialog(0) == nullptr);
  }
};

}  // namespace onefortwo

QTEST_MAIN(onefortwo::StationApplicationTest)
#include "station_application_test.moc"
