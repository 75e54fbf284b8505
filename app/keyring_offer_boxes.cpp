/*
 * Shows the keyring notice and the move offer as message boxes through Modal(), and runs the
 * secrets move on a worker thread. Both boxes get their object name, caption, icon and
 * screen-reader text from Prepare. OfferKeyringMove returns true only when the Yes button was
 * clicked, so Esc or closing the box counts as No. RunMove keeps at most one thread in mover_, and
 * the destructor joins it before the window's objects go away.
 */
#include "app/keyring_offer_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include "pages/modal_runner.h"
#include "resources/control_ids.h"
#include "resources/string_table.h"

namespace {

// A box named `id` saying `text`, captioned as the window; a screen reader
// reads the text as the box's description.
void Prepare(QMessageBox& box, const char* id, QMessageBox::Icon icon, const std::string& text) {
  box.setObjectName(QString::fromLatin1(id));
  box.setWindowTitle(QString::fromUtf8(LoadResourceString(strings::kCaption)));
  box.setIcon(icon);
  box.setText(QString::fromStdString(text));
  box.setAccessibleName(box.windowTitle());
  box.setAccessibleDescription(box.text());
}

}  // namespace

void KeyringOfferBoxes::ShowKeyringNotice(const std::string& text) {
  QMessageBox box(parent_);
  Prepare(box, ids::keyring_offer::kNotice, QMessageBox::Information, text);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  Modal().Exec(box);
}

bool KeyringOfferBoxes::OfferKeyringMove(const std::string& text) {
  QMessageBox box(parent_);
  Prepare(box, ids::keyring_offer::kMoveOffer, QMessageBox::Question, text);
  QPushButton* yes = box.addButton(QObject::tr("&Yes, move them"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QObject::tr("&No, keep them in the file"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  Modal().Exec(box);
  return box.clickedButton() == yes;
}

KeyringOfferBoxes::~KeyringOfferBoxes() {
  if (mover_.joinable()) mover_.join();
}

// The outcome is posted to `window` as a queued call, so `report` runs on that object's thread
// after the worker has finished; with no parent, the application object receives it.
void KeyringOfferBoxes::RunMove(std::function<SecretsMove()> move,
                                std::function<void(const SecretsMove&)> report) {
  // Joining first makes a second call wait for an earlier move to end, since assigning to a
  // joinable std::thread would terminate the program.
  if (mover_.joinable()) mover_.join();
  QObject* window =
      parent_ != nullptr ? static_cast<QObject*>(parent_) : QCoreApplication::instance();
  mover_ = std::thread([window, move = std::move(move), report = std::move(report)] {
    const SecretsMove moved = move();
    QMetaObject::invokeMethod(
        window, [report, moved] { report(moved); }, Qt::QueuedConnection);
  });
}
