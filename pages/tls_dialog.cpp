/*
 * Builds the EAP-TLS property dialog in dialog units and keeps its widgets in step with
 * TlsDialogModel, which owns the certificate rows, the selection, the details and the checks on
 * OK. The model is built from stores_, and the header declares stores_ before model_, so stores_
 * is constructed first. Choosing a row asks the model to select it, and ShowDetails copies the
 * model's details into the labels and the login field. OK hands the widgets' current values to the
 * model's Accept; a returned message is shown as a warning and keeps the dialog open.
 */
#include "pages/tls_dialog.h"

#include <QHeaderView>

#include "controls/accessible_names.h"
#include "controls/image_strip.h"
#include "pages/byte_limit_validator.h"
#include "pages/dialog_controls.h"
#include "pages/modal_runner.h"
#include "resources/control_ids.h"

namespace {

// The position in the ":/bitmaps/200" image strip of the icon that every certificate row shows.
constexpr int kCertificateImage = 4;

// Places a caption at x 15 and an empty text label at x 72 on row y. The id goes on the text
// label, so its content can be found by id, and the caption is tied to it as its buddy.
QLabel* AddShownText(QWidget* parent, const char* id, const char* caption, int y) {
  QLabel* shownCaption = AddLabel(parent, caption, 15, y, 55);
  QLabel* text = AddLabel(parent, "", 72, y, 204);
  text->setObjectName(QString::fromLatin1(id));
  shownCaption->setBuddy(text);  // labelled-by; the text stays its own name
  return text;
}

}  // namespace

CTlsDialog::CTlsDialog(const EapSettings& settings, QWidget* parent)
    : QDialog(parent), model_(settings, stores_) {
  SetUpDialog(*this, ids::tls_dialog::kDialog, "TLS Property", 290, 230);
  AddGroup(this, "Trusted Certificate Authority", 7, 4, 276, 30);
  authority_ = AddCombo(this, ids::tls_dialog::kAuthority, {}, 15, 15, 260);
  authority_->setAccessibleName(QStringLiteral("Trusted Certificate Authority"));
  ShowAuthorities(*authority_, model_.authorities());

  AddGroup(this, "Certificate", 7, 37, 276, 70);
  certificates_ = new QTreeWidget(this);
  certificates_->setObjectName(QString::fromLatin1(ids::tls_dialog::kCertificates));
  DialogUnits().Place(certificates_, 15, 48, 260, 53);
  certificates_->setAccessibleName(QStringLiteral("Certificate"));
  certificates_->setHeaderLabels({QStringLiteral("Cert")});
  certificates_->setRootIsDecorated(false);
  certificates_->setSelectionBehavior(QAbstractItemView::SelectRows);
  certificates_->setSelectionMode(QAbstractItemView::SingleSelection);
  const QIcon image = LoadImageStrip(QStringLiteral(":/bitmaps/200")).value(kCertificateImage);
  // Rows are added in the model's order, so a row's index in the tree is the row number that
  // SelectRow and Accept use.
  for (const std::string& text : model_.rowTexts()) {
    auto* row = new QTreeWidgetItem(certificates_, {FromText(text)});
    row->setIcon(0, image);
  }

  AddGroup(this, " Selected Certificate Information ", 7, 110, 276, 60);
  issuedTo_ = AddShownText(this, ids::tls_dialog::kIssuedTo, "Issue To :", 121);
  issuedBy_ = AddShownText(this, ids::tls_dialog::kIssuedBy, "Issue By :", 133);
  expiryDate_ = AddShownText(this, ids::tls_dialog::kExpiryDate, "Expired Date :", 145);
  friendlyName_ = AddShownText(this, ids::tls_dialog::kFriendlyName, "Friendly Name :", 157);

  QLabel* domainCaption = AddLabel(this, "Server / Domain Name:", 10, 178, 82);
  domain_ = AddEdit(this, ids::tls_dialog::kDomain, 95, 176, 130);
  TieCaption(domainCaption, domain_);
  QLabel* loginCaption = AddLabel(this, "Login Name: ", 10, 194, 82);
  login_ = AddEdit(this, ids::tls_dialog::kLoginName, 95, 192, 130);
  TieCaption(loginCaption, login_);
  LimitEditToField(*domain_, "DomainName");
  LimitEditToField(*login_, "LoginName");
  wpa2_ = AddCheck(this, ids::tls_dialog::kWpa2, "WPA2", 10, 212, 60);
  QPushButton* ok = AddOkCancel(*this, 176, 210);

  // The selection first, then the stored texts: the stored login name shows.
  if (model_.selectedRow() >= 0)
    certificates_->setCurrentItem(certificates_->topLevelItem(model_.selectedRow()));
  ShowDetails();
  wpa2_->setChecked(model_.settings().wpa2);
  // An absent DomainName shows as an empty field.
  domain_->setText(FromText(model_.settings().DomainName.value_or("")));

  // The handlers are connected only after the opening selection is made, so that selection does
  // not reach OnRowChosen. Clicking the row that is already current emits no currentItemChanged,
  // so itemClicked catches that case. A cleared current item arrives as row -1.
  connect(certificates_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { OnRowChosen(certificates_->indexOfTopLevelItem(item)); });
  connect(certificates_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { OnRowChosen(certificates_->indexOfTopLevelItem(item)); });
  connect(ok, &QPushButton::clicked, this, &CTlsDialog::OnOk);
}

// Returns the row of the first selected item, or -1 when nothing is selected. OnOk passes this
// value, read from the tree, to the model.
int CTlsDialog::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = certificates_->selectedItems();
  return selected.isEmpty() ? -1 : certificates_->indexOfTopLevelItem(selected.first());
}

// The labels are redrawn only when SelectRow reports a change.
void CTlsDialog::OnRowChosen(int row) {
  if (model_.SelectRow(row)) ShowDetails();
}

// This also overwrites login_, so choosing a certificate replaces any login name that was typed.
void CTlsDialog::ShowDetails() {
  const CertificateDetails& details = model_.details();
  issuedTo_->setText(FromText(details.issuedTo));
  issuedBy_->setText(FromText(details.issuedBy));
  expiryDate_->setText(FromText(details.expiryDate));
  friendlyName_->setText(FromText(details.friendlyName));
  login_->setText(FromText(details.loginName));
}

// settings() reflects the values only after Accept returns no message and accept() runs.
void CTlsDialog::OnOk() {
  if (auto message =
          model_.Accept(authority_->currentIndex(), SelectedRow(), ToText(domain_->text()),
                        ToText(login_->text()), wpa2_->isChecked())) {
    Modal().Warn(this, FromText(*message));
    return;
  }
  accept();
}
