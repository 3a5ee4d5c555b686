// The real Qt window of WQuillon on the offscreen platform: its layout, focus, keys, file
// dialogs and message boxes, with every modal dialog answered by the test.
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

#include "tests/window/main_form_text.h"
#include "tests/window/temp_directory.h"
#include "window/main.h"
#include "window/main_form_resource.h"
#include "window/qt_toolkit.h"

namespace quillon {
namespace {

// Watches for modal dialogs and hands each to the next queued answer, which closes it. A dialog
// that comes without an answer, or that an answer failing a check left open, is rejected, so no
// test can hang on it.
class ModalAnswerer : public QObject {
 public:
  using Answer = std::function<void(QWidget*)>;
  ModalAnswerer() {
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(10);
  }
  void Then(Answer answer) { answers_.push_back(std::move(answer)); }
  int Unanswered = 0;
  int Answered = 0;

 private:
  void Look() {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (answers_.empty()) {
      ++Unanswered;
    } else {
      Answer answer = std::move(answers_.front());
      answers_.pop_front();
      ++Answered;
      answer(modal);
    }
    if (modal && modal->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialog->reject();
    }
  }
  QTimer timer_;
  std::deque<Answer> answers_;
};

QWidget* WidgetOf(TComponent* component) { return dynamic_cast<QWidget*>(component); }

QByteArray Utf8(const std::string& text) { return QByteArray::fromStdString(text); }

// Checks a message box and presses its one button.
ModalAnswerer::Answer ExpectBox(QMessageBox::Icon icon, QString title, QString text) {
  return [=](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->icon(), icon);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
    QCOMPARE(box->escapeButton(), static_cast<QAbstractButton*>(box->button(QMessageBox::Ok)));
    box->button(QMessageBox::Ok)->click();
  };
}

// Types the name into the open dialog and accepts it, as a user would. Typing in the focused
// name field drops the files selected in the list; a window system that gives the dialog no
// focus keeps them, so the test drops them itself.
void Type(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(edit);
  for (auto* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
  edit->setText(name);
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, through its public base
}

ModalAnswerer::Answer Choose(QString path) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    Type(dialog, path);
  };
}

}  // namespace

class QtWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    toolkit_ = std::make_unique<QtToolkit>();
    application_ = std::make_unique<TApplication>(*toolkit_, "WQuillon");
    form_ = std::make_unique<TMainForm>(*application_);
    answerer_ = std::make_unique<ModalAnswerer>();
    files_ = std::make_unique<test::TempDirectory>();
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    Window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
  }

  void cleanup() {
    QCOMPARE(answerer_->Unanswered, 0);
    answerer_.reset();
    form_.reset();
    application_.reset();
    toolkit_.reset();
    files_.reset();
  }

  void windowIsCentredWithItsOuterSizeAndCaption() {
    QCOMPARE(Window()->frameGeometry().size(), QSize(476, 195));
    const QPoint centre = Window()->screen()->availableGeometry().center();
    QVERIFY((Window()->frameGeometry().center() - centre).manhattanLength() <= 1);
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Convert Delphi Form binaries to Text"));
    QVERIFY(!Window()->windowIcon().isNull());
    QVERIFY(Window()->minimumSize().width() < 476);  // the frame can be resized
  }

  void controlsStandWhereTheFormSays_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("gbNames") << "gbNames"
                             << "MainForm" << QRect(8, 8, 449, 113) << "Files";
    QTest::newRow("lbForm") << "lbForm"
                            << "gbNames" << QRect(8, 24, 59, 13) << "Delphi Form:";
    QTest::newRow("lbText") << "lbText"
                            << "gbNames" << QRect(8, 64, 68, 13) << "New Text File:";
    QTest::newRow("edForm") << "edForm"
                            << "gbNames" << QRect(88, 24, 321, 21) << "";
    QTest::newRow("edText") << "edText"
                            << "gbNames" << QRect(88, 64, 321, 21) << "";
    QTest::newRow("btForm") << "btForm"
                            << "gbNames" << QRect(416, 24, 25, 21) << "...";
    QTest::newRow("btText") << "btText"
                            << "gbNames" << QRect(416, 64, 25, 21) << "...";
    QTest::newRow("btConvert") << "btConvert"
                               << "MainForm" << QRect(304, 136, 75, 25) << "&Convert";
    QTest::newRow("btClose") << "btClose"
                             << "MainForm" << QRect(384, 136, 75, 25) << "C&lose";
  }
  void controlsStandWhereTheFormSays() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QWidget* widget = Find(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), parent == "MainForm" ? Window() : Find(parent));
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A label grows to its text in the font at hand, from the stored place.
      QCOMPARE(label->pos(), geometry.topLeft());
      QCOMPARE(label->height(), geometry.height());
      QVERIFY(label->width() >= geometry.width());
      QCOMPARE(label->text(), caption);
      QVERIFY(label->buddy() == nullptr);
      return;
    }
    QCOMPARE(widget->geometry(), geometry);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) QCOMPARE(box->title(), caption);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) QCOMPARE(edit->text(), caption);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QCOMPARE(button->text(), caption);
      QVERIFY(!button->isDefault());
      QVERIFY(!button->autoDefault());
    }
  }

  void tabVisitsEditsThenBrowseButtonsThenConvertAndClose() {
    Widget(form_->edForm)->setFocus();
    const QList<QWidget*> expected = {Widget(form_->edText),  Widget(form_->btForm),
                                      Widget(form_->btText),  Widget(form_->btConvert),
                                      Widget(form_->btClose), Widget(form_->edForm)};
    for (QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void altCPressesConvertAndAltLPressesClose() {
    answerer_->Then([](QWidget* modal) {  // the open dialog that "&Convert" opens by itself
      QVERIFY(qobject_cast<QFileDialog*>(modal));
      static_cast<QDialog*>(modal)->reject();
    });
    // A button's accelerator presses it as a short animated click.
    QTest::keyClick(Window()->windowHandle(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(answerer_->Answered, 1);
    QVERIFY(Window()->isVisible());
    Window()->activateWindow();  // given back by the window system when the dialog closes
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QTest::keyClick(Window()->windowHandle(), Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(!Window()->isVisible());
  }

  void enterAndEscapePressNoButton() {
    for (TEdit* edit : {form_->edForm, form_->edText}) {
      Widget(edit)->setFocus();
      QTest::keyClick(Widget(edit), Qt::Key_Return);
      QTest::keyClick(Widget(edit), Qt::Key_Enter);
      QTest::keyClick(Widget(edit), Qt::Key_Escape);
    }
    QTest::qWait(300);                   // longer than an animated click
    QCOMPARE(answerer_->Unanswered, 0);  // no dialog opened
    QVERIFY(Window()->isVisible());
  }

  void openDialogOffersItsFiltersAndRemembersTheLastChoice() {
    const QString chosen = QFile::decodeName(Utf8(files_->Path("form.dfm")));
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
      QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);  // the file need not exist
      QCOMPARE(dialog->nameFilters(), QStringList({"Delphi Form (*.dfm)", "All files (*.*)"}));
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Delphi Form (*.dfm)"));
      QCOMPARE(dialog->defaultSuffix(), QString());
      dialog->selectNameFilter("All files (*.*)");
      Type(dialog, chosen);
    });
    form_->btForm->Click();
    QCOMPARE(Text(form_->edForm), chosen);
    QCOMPARE(Text(form_->edText), QFile::decodeName(Utf8(files_->Path("form.txt"))));

    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("All files (*.*)"));
      QCOMPARE(dialog->selectedFiles(), QStringList({chosen}));
      dialog->reject();
    });
    form_->btForm->Click();
    QCOMPARE(answerer_->Answered, 2);
    QCOMPARE(Text(form_->edForm), chosen);
  }

  void saveDialogReplacesWithoutAskingAndAddsNoExtension() {
    files_->Write("existing.txt", std::string("old"));
    const QString existing = QFile::decodeName(Utf8(files_->Path("existing.txt")));
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
      QCOMPARE(dialog->nameFilters(), QStringList({"Text files (*.txt)", "All files (*.*)"}));
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Text files (*.txt)"));
      QCOMPARE(dialog->defaultSuffix(), QString());
      Type(dialog, existing);
    });
    form_->btText->Click();
    QCOMPARE(Text(form_->edText), existing);

    const QString plain = QFile::decodeName(Utf8(files_->Path("plain")));
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->selectedFiles(), QStringList({existing}));
      Type(dialog, plain);
    });
    form_->btText->Click();
    QCOMPARE(Text(form_->edText), plain);
    QCOMPARE(answerer_->Answered, 2);
  }

  void convertsTheChosenFormAndSaysSo() {
    const auto resource = MainFormResource();
    files_->Write("Gr\u00FC\u00DFe.dfm", std::vector<uint8_t>(resource.begin(), resource.end()));
    const QString input = QFile::decodeName(Utf8(files_->Path("Gr\u00FC\u00DFe.dfm")));
    answerer_->Then(Choose(input));
    answerer_->Then(
        ExpectBox(QMessageBox::Information, "Information", input + " converted sucessfully."));
    QTest::mouseClick(Widget(form_->btConvert), Qt::LeftButton);
    QCOMPARE(answerer_->Answered, 2);
    QCOMPARE(files_->Read("Gr\u00FC\u00DFe.txt"), test::MainFormText());
  }

  void failuresShowTheirBoxesAndKeepTheFields() {
    files_->Write("text.dfm", std::string("object Form1: TForm1\r\nend\r\n"));
    const QString input = QFile::decodeName(Utf8(files_->Path("text.dfm")));
    const QString output = QFile::decodeName(Utf8(files_->Path("out.txt")));
    form_->edForm->SetText(files_->Path("text.dfm"));
    form_->edText->SetText(files_->Path("out.txt"));
    answerer_->Then(ExpectBox(
        QMessageBox::Critical, "Error",
        input + " conversion failed.\n\nInvalid file format or file is already in text format."));
    form_->btConvert->Click();

    const auto resource = MainFormResource();
    files_->Write("text.dfm", std::vector<uint8_t>(resource.begin(), resource.begin() + 60));
    answerer_->Then(ExpectBox(QMessageBox::Critical, "Wquillon", "Stream read error."));
    form_->btConvert->Click();

    QCOMPARE(answerer_->Answered, 2);
    QCOMPARE(Text(form_->edForm), input);
    QCOMPARE(Text(form_->edText), output);
    QVERIFY(!files_->Read("out.txt"));
    QVERIFY(Window()->isVisible());
  }

 private:
  QWidget* Window() { return dynamic_cast<QWidget*>(&form_->Window()); }
  static QWidget* Widget(TComponent* component) { return WidgetOf(component); }
  QWidget* Find(const QString& name) {
    const std::string wanted = name.toStdString();
    for (TComponent* component : std::initializer_list<TComponent*>{
             form_->gbNames, form_->lbForm, form_->lbText, form_->edForm, form_->edText,
             form_->btForm, form_->btText, form_->btConvert, form_->btClose}) {
      if (component->Name == wanted) return WidgetOf(component);
    }
    return nullptr;
  }
  static QString Text(TEdit* edit) { return qobject_cast<QLineEdit*>(WidgetOf(edit))->text(); }

  std::unique_ptr<QtToolkit> toolkit_;
  std::unique_ptr<TApplication> application_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<ModalAnswerer> answerer_;
  std::unique_ptr<test::TempDirectory> files_;
};

}  // namespace quillon

QTEST_MAIN(quillon::QtWindowTest)
#include "qt_window_test.moc"
