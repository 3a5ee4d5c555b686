/*
 * Builds the main window from its form resource and runs a conversion from the names in its two
 * edit fields. The constructor lets ReadForm create the components and then looks each one up for
 * the members the handlers use. Those handlers share no state but the text of the fields: the file
 * dialogs write it, and btConvertClick reads it, opening a dialog for a field that is empty.
 */
#include "window/main.h"

#include <array>

#include "console/replace_extension.h"
#include "frontend/convert_form_file.h"
#include "window/main_form_resource.h"

namespace quillon {

// Points to the form without owning it. It is set after the constructor has returned, so code run
// while the form is being built still sees null.
TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TApplication& application) : TForm(application) {
  // The lambdas hold this, so they work only while the form lives at the same address.
  const std::array<Method, 4> methods = {{
      {"btCloseClick", [this](TObject* sender) { btCloseClick(sender); }},
      {"btConvertClick", [this](TObject* sender) { btConvertClick(sender); }},
      {"btFormClick", [this](TObject* sender) { btFormClick(sender); }},
      {"btTextClick", [this](TObject* sender) { btTextClick(sender); }},
  }};
  // Has to run before the lookups, which search the components it builds. A lookup that fails
  // throws out of the constructor, so no form with null members is left.
  ReadForm(MainFormResource(), methods);
  gbNames = FindComponent<TGroupBox>("gbNames");
  lbForm = FindComponent<TLabel>("lbForm");
  lbText = FindComponent<TLabel>("lbText");
  edForm = FindComponent<TEdit>("edForm");
  edText = FindComponent<TEdit>("edText");
  btForm = FindComponent<TButton>("btForm");
  btText = FindComponent<TButton>("btText");
  btConvert = FindComponent<TButton>("btConvert");
  btClose = FindComponent<TButton>("btClose");
  OpenDialog = FindComponent<TOpenDialog>("OpenDialog");
  SaveDialog = FindComponent<TSaveDialog>("SaveDialog");
}

void TMainForm::btCloseClick(TObject*) { Close(); }

void TMainForm::btFormClick(TObject*) {
  if (!OpenDialog->Execute()) return;
  edForm->SetText(OpenDialog->FileName);
  // An existing text file name survives the choice of another form, even one that was derived from
  // the earlier form.
  if (edText->Text().empty())
    edText->SetText(ReplaceExtension(OpenDialog->FileName, window::texts::TextExtension));
}

void TMainForm::btTextClick(TObject*) {
  if (!SaveDialog->Execute()) return;
  edText->SetText(SaveDialog->FileName);
}

// A field of blanks counts as filled: only a field without any character opens its dialog.
void TMainForm::btConvertClick(TObject*) {
  if (edForm->Text().empty()) btFormClick(this);
  // Tested again because the dialog may have been cancelled. With both fields empty, btFormClick
  // can fill both, and the second dialog then does not open.
  if (edForm->Text().empty()) return;
  if (edText->Text().empty()) btTextClick(this);
  if (edText->Text().empty()) return;
  const std::string formName = edForm->Text();
  // Only a false result leads to the failure message; an exception passes through this handler to
  // its caller.
  if (ConvertFormFile(formName, edText->Text())) {
    Application.Toolkit.MessageDlg(formName + std::string(window::texts::ConvertedSuccessfully),
                                   TMsgDlgType::mtInformation);
  } else {
    Application.Toolkit.MessageDlg(formName + std::string(window::texts::ConversionFailed) +
                                       std::string(window::texts::InvalidFormat),
                                   TMsgDlgType::mtError);
  }
}

}  // namespace quillon
