// The components of the form as Qt widgets. Each is its Qt widget and its component at once;
// the Qt parent owns it.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "window/components.h"
#include "window/form_resource.h"

namespace quillon {

class QtWindow final : public QWidget, public TFormWindow {
 public:
  explicit QtWindow(const FormObject& form);
  void Show() override;
  void Close() override { close(); }

 private:
  void PlaceOnScreen();
  QSize outerSize_;
  bool screenCenter_ = false;
};

class QtGroupBox final : public QGroupBox, public TGroupBox {
 public:
  QtGroupBox(const FormObject& description, QWidget* parent);
};

class QtLabel final : public QLabel, public TLabel {
 public:
  QtLabel(const FormObject& description, QWidget* parent);
};

class QtEdit final : public QLineEdit, public TEdit {
 public:
  QtEdit(const FormObject& description, QWidget* parent);
  std::string Text() const override;
  void SetText(const std::string& text) override;
};

class QtButton final : public QPushButton, public TButton {
 public:
  QtButton(const FormObject& description, QWidget* parent);
};

}  // namespace quillon
