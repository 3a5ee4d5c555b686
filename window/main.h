// Unit main: the main window of WQuillon, in which the user names a binary form file and a new
// text file and converts the one into the other.
#pragma once

#include "window/form.h"

namespace quillon {

namespace window::texts {
inline constexpr std::string_view TextExtension = ".txt";
inline constexpr std::string_view ConversionFailed = " conversion failed.";
inline constexpr std::string_view InvalidFormat =
    "\r\rInvalid file format or file is already in text format.";
inline constexpr std::string_view ConvertedSuccessfully = " converted sucessfully.";
}  // namespace window::texts

class TMainForm : public TForm {
 public:
  // Builds the window from the program's form resource TMAINFORM.
  explicit TMainForm(TApplication& application);

  TGroupBox* gbNames = nullptr;
  TLabel* lbForm = nullptr;
  TLabel* lbText = nullptr;
  TEdit* edForm = nullptr;
  TEdit* edText = nullptr;
  TButton* btForm = nullptr;
  TButton* btText = nullptr;
  TButton* btConvert = nullptr;
  TButton* btClose = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  void btCloseClick(TObject* Sender);
  void btConvertClick(TObject* Sender);
  void btFormClick(TObject* Sender);
  void btTextClick(TObject* Sender);
};

// The one instance, while the program runs.
extern TMainForm* MainForm;

}  // namespace quillon
