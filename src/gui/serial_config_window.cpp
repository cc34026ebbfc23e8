/*
 * Lets the operator pick the serial port settings in five combo boxes. config_ supplies the lists
 * and the initial values, and on OK it judges the texts shown. Its outcome can carry a message,
 * shown in a box owned by this dialog, and a close flag that alone decides whether the dialog
 * accepts. Text passes through the local 8-bit encoding both ways.
 */
#include "serial_config_window.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include "window_hold.h"

namespace onefortwo {
namespace {

void Fill(QComboBox* box, const std::vector<std::string>& items, const std::string& text) {
  for (const std::string& item : items) box->addItem(QString::fromLocal8Bit(item.c_str()));
  // The text is set after the items, because adding the first item to an empty box makes it
  // current, which would otherwise replace the saved value.
  box->setEditText(QString::fromLocal8Bit(text.c_str()));
}

std::string TextOf(const QComboBox* box) {
  return box->currentText().toLocal8Bit().toStdString();
}

}  // namespace

SerialConfigWindow::SerialConfigWindow(SerialLink& link, const std::vector<std::string>& devices,
                                       QWidget* owner)
    : QDialog(owner), config_(link, devices) {
  setWindowTitle(QString::fromLatin1(kSerialConfigurationDialog.caption));
  controls_ = std::make_unique<TemplateControls>(kSerialConfigurationDialog, this);
  // Unlike the number entry dialog, this one cannot be resized.
  setFixedSize(controls_->client_size());

  const SerialConfigFields& initial = config_.initial();
  const SerialConfigLists& lists = config_.lists();
  Fill(field(kPort), lists.port, initial.port);
  Fill(field(kBaud), lists.baud, initial.baud);
  Fill(field(kData), lists.data, initial.data);
  Fill(field(kStop), lists.stop, initial.stop);
  Fill(field(kParity), lists.parity, initial.parity);

  // Enter presses OK.
  button(kOk)->setDefault(true);
  connect(button(kOk), &QPushButton::clicked, this, &SerialConfigWindow::Ok);
  connect(button(kCancel), &QPushButton::clicked, this, &QDialog::reject);
}

SerialConfigWindow::~SerialConfigWindow() = default;

QComboBox* SerialConfigWindow::field(int id) const {
  return controls_->get<QComboBox>(id);
}

QPushButton* SerialConfigWindow::button(int id) const {
  return controls_->get<QPushButton>(id);
}

void SerialConfigWindow::Ok() {
  // Each field is read as it shows, whether typed or chosen from the list.
  SerialConfigFields texts;
  texts.port = TextOf(field(kPort));
  texts.baud = TextOf(field(kBaud));
  texts.data = TextOf(field(kData));
  texts.stop = TextOf(field(kStop));
  texts.parity = TextOf(field(kParity));
  const SerialConfigDialog::Outcome outcome = config_.Ok(texts);
  if (!outcome.message.empty()) {
    // The box is owned by this dialog, so it goes when the dialog goes.
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromLocal8Bit(outcome.caption.c_str()),
                                QString::fromLocal8Bit(outcome.message.c_str()), QMessageBox::Ok,
                                this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!outcome.detail.empty())
      box->setInformativeText(QString::fromLocal8Bit(outcome.detail.c_str()));
    ShowOwned(box, this);
  }
  // An outcome with a message but without close leaves the dialog open for another try.
  if (outcome.close) accept();
}

}  // namespace onefortwo
