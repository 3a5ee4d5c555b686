// The open and the save dialog of WQuillon: Qt's own file dialog (the same on every system,
// and reachable by the tests), kept for the window's life so that it offers the name and the
// filter it last returned again.
#pragma once

#include <QFileDialog>
#include <QFileIconProvider>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "window/components.h"
#include "window/form_resource.h"

namespace quillon {

// A filter of description and pattern pairs, "Text files (*.txt)|*.txt|...", as Qt's name
// filters. Each shows as its description alone; the patterns Qt matches follow in brackets,
// "*.*" as "*", since on Windows it takes every file, with or without a full stop.
QStringList QtNameFilters(std::string_view filter);

// The type column names a file by its name, never by its content: a binary form begins with
// the bytes that mark a JPEG XL image. A file that one of the dialog's own filters takes is
// of the type that filter describes ("Delphi Form").
class QtFileTypes final : public QFileIconProvider {
 public:
  explicit QtFileTypes(std::string_view filter);
  QString type(const QFileInfo& info) const override;
  QIcon icon(const QFileInfo& info) const override;
  using QFileIconProvider::icon;

 private:
  struct Kind {
    QString Description;
    QList<QRegularExpression> Patterns;
  };
  QList<Kind> kinds_;  // read from the model's gathering thread too, so never changed
};

void PrepareFileDialog(QFileDialog& dialog, const QStringList& nameFilters,
                       QFileDialog::AcceptMode mode);
bool RunFileDialog(QFileDialog& dialog, std::string& fileName);

// The filters and the types of one dialog, made before the dialog and freed after it, whose
// model asks its thread for types until it is gone.
struct QtFileDialogKinds {
  explicit QtFileDialogKinds(const FormObject& description)
      : NameFilters(QtNameFilters(description.Text("Filter"))), Types(description.Text("Filter")) {}
  QStringList NameFilters;
  QtFileTypes Types;
};

template <class Component>
class QtFileDialog final : private QtFileDialogKinds, public QFileDialog, public Component {
 public:
  QtFileDialog(const FormObject& description, QWidget* parent, AcceptMode mode)
      : QtFileDialogKinds(description), QFileDialog(parent) {
    setIconProvider(&Types);
    PrepareFileDialog(*this, NameFilters, mode);
  }
  bool Execute() override { return RunFileDialog(*this, Component::FileName); }
};
using QtOpenDialog = QtFileDialog<TOpenDialog>;
using QtSaveDialog = QtFileDialog<TSaveDialog>;

}  // namespace quillon
