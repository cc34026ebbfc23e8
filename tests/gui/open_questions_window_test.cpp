// Questions open on several windows at once, with the station's real message boxes: each
// Yes puts its command on the line the moment it is clicked, in the order of the clicks,
// whatever else is open. Runs on the offscreen platform and again under Xvfb with a
// window manager.

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "box_station.h"
#include "fault_dialog_window.h"
#include "paint/diagram_layout.h"
#include "panel_button.h"

namespace onefortwo {
namespace {

// The question box panel `amp` has open, or null.
QMessageBox* BoxOf(QWidget* owner) {
  for (QMessageBox* box : owner->findChildren<QMessageBox*>())
    if (box->isVisible()) return box;
  return nullptr;
}

void Press(AmpPanel& panel, int control) {
  QTest::mouseClick(panel.button(control), Qt::LeftButton);
}

QStringList Frames(FakeLine& line) {
  QStringList frames;
  for (const Bytes& frame : line.frames) frames << QString::fromStdString(Hex(frame));
  line.ClearWritten();
  return frames;
}

QString Frame(int address, const char* text) {
  return QString::fromStdString(Hex(CommandFrame(static_cast<uint8_t>(address), text)));
}

}  // namespace

class OpenQuestionsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void TwoPanelsAnsweredInEitherOrder_data() {
    QTest::addColumn<bool>("a_first");
    QTest::newRow("A, then B") << true;
    QTest::newRow("B, then A") << false;
  }
  void TwoPanelsAnsweredInEitherOrder() {
    QFETCH(bool, a_first);
    BoxStation s;
    s.Reply(0, AmpReply());  // both in high voltage, RF enabled
    s.Reply(1, AmpReply());
    Press(s.app.panel(0), kStateButton);
    Press(s.app.panel(1), kRfButton);
    QMessageBox* a = BoxOf(&s.app.panel(0));
    QMessageBox* b = BoxOf(&s.app.panel(1));
    QVERIFY(a != nullptr && b != nullptr);
    QCOMPARE(a->text(), QString("Turn High Voltage OFF?"));
    QCOMPARE(b->text(), QString("Inhibit RF?"));
    s.Tick(250);  // the poll goes on under both
    s.line->ClearWritten();

    QMessageBox* first = a_first ? a : b;
    QMessageBox* second = a_first ? b : a;
    const QString first_frame = a_first ? Frame(65, "A") : Frame(66, "I");
    const QString second_frame = a_first ? Frame(66, "I") : Frame(65, "A");
    QTest::mouseClick(first->button(QMessageBox::Yes), Qt::LeftButton);
    // On the line at the click: no tick, and the other box still open.
    QCOMPARE(Frames(*s.line), QStringList{first_frame});
    QVERIFY(second->isVisible());
    QTest::mouseClick(second->button(QMessageBox::Yes), Qt::LeftButton);
    QCOMPARE(Frames(*s.line), QStringList{second_frame});
  }

  // Faulted B clicked in the diagram: its fault dialog opens modal to panel B and the click
  // returns; A's question, answered Yes meanwhile, goes out at once.
  void AYesWhileAFaultDialogIsOpenFromTheDiagram() {
    BoxStation s;
    AmpReply faulted;
    faulted.state1 = 0x08;
    faulted.state2 = 0x20;
    faulted.fault1 = 0x08;
    s.Reply(0, AmpReply());
    s.Reply(1, faulted);
    s.app.windows().fault_dialog(1)->button(FaultDialogWindow::kClose)->click();
    BoxStation::Settle();
    QVERIFY(!s.app.windows().IsFaultDialogOpen(1));

    Press(s.app.panel(0), kStateButton);
    QMessageBox* a = BoxOf(&s.app.panel(0));
    QVERIFY(a != nullptr);
    // The hot spots are those of the last paint, which a window manager may not have let
    // happen yet at the window's present size: laid out here as that paint lays them out.
    BoxStation::Settle();
    DiagramView* diagram = s.app.main_window().diagram();
    int scale = 0;
    s.app.station().layout = ComputeLayout(diagram->width(), diagram->height(), &scale);
    const DiagramLayout& layout = s.app.station().layout;
    QTest::mouseClick(diagram, Qt::LeftButton, {}, QPoint(layout.hxb, layout.hyb));
    QVERIFY(s.app.windows().IsFaultDialogOpen(1));
    QVERIFY(s.app.panel(1).held());
    s.line->ClearWritten();
    QTest::mouseClick(a->button(QMessageBox::Yes), Qt::LeftButton);
    QCOMPARE(Frames(*s.line), QStringList{Frame(65, "A")});
    QVERIFY(s.app.windows().IsFaultDialogOpen(1));
  }

  // A burst of clicks on one button opens one question.
  void ABurstOfClicksAsksOnce() {
    BoxStation s;
    s.Reply(2, AmpReply());
    for (int click = 0; click < 4; ++click) Press(s.app.panel(2), kRfButton);
    BoxStation::Settle();
    int boxes = 0;
    for (QMessageBox* box : s.app.panel(2).findChildren<QMessageBox*>())
      boxes += box->isVisible() ? 1 : 0;
    QCOMPARE(boxes, 1);
    s.line->ClearWritten();
    QTest::mouseClick(BoxOf(&s.app.panel(2))->button(QMessageBox::Yes), Qt::LeftButton);
    QCOMPARE(Frames(*s.line), QStringList{Frame(67, "I")});
  }

  // A box closed without an answer (its close button, Escape) is a No: nothing is sent,
  // and the button asks again.
  void AQuestionClosedWithoutAnAnswerIsNo() {
    BoxStation s;
    s.Reply(1, AmpReply());
    Press(s.app.panel(1), kStateButton);
    QMessageBox* box = BoxOf(&s.app.panel(1));
    QVERIFY(box != nullptr);
    s.line->ClearWritten();
    box->close();
    BoxStation::Settle();
    QVERIFY(s.line->frames.empty());
    QVERIFY(!s.app.panel(1).held());
    Press(s.app.panel(1), kStateButton);
    QVERIFY(BoxOf(&s.app.panel(1)) != nullptr);
  }

  // A Yes after the port was opened anew sends nothing and says why, in a box owned by the
  // panel that asked.
  void AYesAfterAReopenSendsNothing() {
    BoxStation s;
    s.Reply(0, AmpReply());
    Press(s.app.panel(0), kRfButton);
    QMessageBox* box = BoxOf(&s.app.panel(0));
    QVERIFY(box != nullptr);
    s.app.station().link.InitSerial();
    s.line->ClearWritten();
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    QVERIFY(s.line->frames.empty());
    QMessageBox* told = BoxOf(&s.app.panel(0));
    QVERIFY(told != nullptr);
    QCOMPARE(told->text(), QString("Nothing was sent: the port changed while the question was open."));
  }
};

}  // namespace onefortwo

QTEST_MAIN(onefortwo::OpenQuestionsWindowTest)
#include "open_questions_window_test.moc"
