// The real Qt window of WQuillon on the offscreen platform: its layout, focus, keys, file
// dialogs and message boxes, with every modal dialog answered by the test.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

#include "tests/window/main_form_text.h"
#include "tests/window/temp_directory.h"
#include "window/main.h"
#include "window/main_form_resource.h"
#include "window/qt_message_form.h"
#include "window/qt_toolkit.h"

namespace quillon {
namespace {

// Watches for modal dialogs and hands each to the next queued answer, which closes it. A dialog
// that comes without an answer, or that an answer failing a check left open, is rejected, so no
// test can hang on it.
class ModalAnswerer : public QObject {
 public:
  using Answer = std::function<void(QWidget*)>;
  // A modal dialog blocks the code that opened it and runs its own event loop. The timer fires
  // inside that loop, every 10 ms, which is how an answer can run while the test is still waiting
  // in its click.
  ModalAnswerer() {
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(10);
  }
  // Answers are used in the order queued, one for each dialog, so they have to be queued before
  // the click that opens the dialog.
  void Then(Answer answer) { answers_.push_back(std::move(answer)); }
  // Dialogs that found the queue empty; cleanup requires 0.
  int Unanswered = 0;
  // Raised before the answer runs, so it counts the answers started, including those whose checks
  // fail.
  int Answered = 0;

 private:
  void Look() {
    // A QPointer becomes null when its widget is destroyed, so the test after the answer does not
    // touch a dialog that is gone.
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (busy_ || !modal || !modal->isVisible()) return;
    busy_ = true;  // an answer that waits runs the event loop, and with it this timer
    if (answers_.empty()) {
      ++Unanswered;
    } else {
      // The answer leaves the queue before it runs, so it is used once even if it stops halfway.
      Answer answer = std::move(answers_.front());
      answers_.pop_front();
      ++Answered;
      answer(modal);
    }
    // A failed QVERIFY or QCOMPARE returns from the answer at once and can leave the dialog open.
    // Rejecting it lets the blocked click return, so that the test can go on to report.
    if (modal && modal->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialog->reject();
    }
    busy_ = false;
  }
  bool busy_ = false;
  QTimer timer_;
  std::deque<Answer> answers_;
};

// The cast goes sideways: TComponent knows nothing of Qt, and a component that is also a widget
// inherits from both. It gives null for one that is not a widget.
QWidget* WidgetOf(TComponent* component) { return dynamic_cast<QWidget*>(component); }

// Copies the bytes as they are; QFile::decodeName then turns a path into a QString.
QByteArray Utf8(const std::string& text) { return QByteArray::fromStdString(text); }

QRect ScreenArea(QWidget* widget) { return widget->screen()->availableGeometry(); }

// Checks a message box, which stands in the middle of the screen, and presses its one button,
// with the mouse or, where a key is given, with that key, which closes it too.
ModalAnswerer::Answer ExpectBox(QStyle::StandardPixmap icon, QString title, QString text,
                                Qt::Key key = Qt::Key_unknown) {
  // Captures by value, because the parameters are gone by the time the timer calls the answer.
  return [=](QWidget* modal) {
    auto* box = dynamic_cast<QtMessageForm*>(modal);
    // On failure this returns from the answer only, and the answerer then rejects the dialog.
    QVERIFY(box);
    QCOMPARE(box->Icon(), icon);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(box->Message().Text(), text);
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("OK"));
    QVERIFY(buttons.first()->isDefault());
    // A distance of 1 is allowed because a centre is rounded to a whole pixel: a box 100 pixels
    // wide from 0 has its centre at 49, one of 101 at 50.
    QVERIFY((box->frameGeometry().center() - ScreenArea(box).center()).manhattanLength() <= 1);
    if (key == Qt::Key_unknown) {
      buttons.first()->click();
    } else {
      QTest::keyClick(box, key);
      // Shows that the key itself closed the box. Otherwise the answerer would reject it
      // afterwards and the fault would stay hidden.
      QVERIFY(!box->isVisible());
    }
  };
}

// Checks the lines of a message box, then answers it as ExpectBox does.
ModalAnswerer::Answer ExpectLines(QStyle::StandardPixmap icon, QString title, QString text,
                                  std::function<void(const QtMessageLabel&)> check) {
  return [=](QWidget* modal) {
    auto* box = dynamic_cast<QtMessageForm*>(modal);
    QVERIFY(box);
    // Runs while the box is open, since the label belongs to it. A check that fails returns only
    // from itself, so the box is still answered below.
    check(box->Message());
    ExpectBox(icon, title, text)(modal);
  };
}

// Types the name into the open dialog and accepts it, as a user would. Typing in the focused
// name field drops the files selected in the list; a window system that gives the dialog no
// focus keeps them, so the test drops them itself.
void Type(QFileDialog* dialog, const QString& name) {
  // "fileNameEdit" is the object name inside Qt's own file dialog, as are the other names searched
  // for below, so these helpers work only when Qt draws the dialog and not the platform.
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(edit);
  for (auto* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
  edit->setText(name);
  // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so the
  // file dialog's own version still runs.
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, through its public base
}

// Answers an open or save dialog with the given path, which the lambda keeps as a copy of its own.
ModalAnswerer::Answer Choose(QString path) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    Type(dialog, path);
  };
}

// The filters as the dialog shows them.
QStringList ShownFilters(QFileDialog* dialog) {
  // Stays empty if the dialog has no such list, so the caller's comparison fails and nothing is
  // read through a null pointer.
  QStringList shown;
  if (auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo")) {
    for (int i = 0; i < combo->count(); ++i) shown.append(combo->itemText(i));
  }
  return shown;
}

// Chooses the next filter of the list with the arrow key, as a user would.
void PickNextFilter(QFileDialog* dialog) {
  auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
  QVERIFY(combo);
  // A key press makes the combo box emit its activated signal, which a change of the index from
  // code does not.
  QTest::keyClick(combo, Qt::Key_Down);
}

// The names that the dialog lists, sorted, once it has read its directory.
QStringList ListedNames(QFileDialog* dialog) {
  // Qt reads a directory in the background, so the list may be empty or partial at first. Callers
  // poll it with QTRY_COMPARE until it is as expected.
  QStringList names;
  auto* view = dialog->findChild<QListView*>("listView");
  if (!view || !view->model()) return names;
  // The model holds more than one directory; the root index of the view picks the one shown, and
  // only its direct rows are counted.
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    names.append(view->model()->index(row, 0, root).data().toString());
  }
  names.sort();
  return names;
}

}  // namespace

// Runs the window as a user sees it. A click that opens a dialog returns only after the dialog has
// closed, so a test queues its answers first, clicks, and then checks the fields and files. Each
// private slot is a test, and one whose name ends in _data supplies the rows for the slot of the
// same name. init and cleanup run around each row, so each starts with a new window and an empty
// directory.
class QtWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Built in the order of need: the application takes the toolkit, and the form takes the
    // application.
    toolkit_ = std::make_unique<QtToolkit>();
    application_ = std::make_unique<TApplication>(*toolkit_, "WQuillon");
    form_ = std::make_unique<TMainForm>(*application_);
    answerer_ = std::make_unique<ModalAnswerer>();
    files_ = std::make_unique<test::TempDirectory>();
    form_->Show();
    // Showing and activating a window take effect only when the window system answers. Without
    // these waits the first focus or key of a test could be lost.
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    Window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
  }

  void cleanup() {
    // A dialog for which no answer was queued fails the test that opened it, even if all its other
    // checks passed.
    QCOMPARE(answerer_->Unanswered, 0);
    // Taken down in the reverse order of need, the form before its application and that before the
    // toolkit. The directory goes last, when no window can still be using it.
    answerer_.reset();
    form_.reset();
    application_.reset();
    toolkit_.reset();
    files_.reset();
  }

  void windowIsCentredWithItsOuterSizeAndCaption() {
    // The stored width and height count the frame and title bar, so frameGeometry is compared and
    // not the size of the client area.
    QCOMPARE(Window()->frameGeometry().size(), QSize(476, 195));
    const QPoint centre = Window()->screen()->availableGeometry().center();
    QVERIFY((Window()->frameGeometry().center() - centre).manhattanLength() <= 1);
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Convert Delphi Form binaries to Text"));
    QVERIFY(!Window()->windowIcon().isNull());
    QVERIFY(Window()->minimumSize().width() < 476);  // the frame can be resized
  }

  // The rectangles are relative to the parent, so btForm at 416, 24 is measured from the corner of
  // gbNames. For the two edit fields the caption column holds their starting text, which is empty.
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
    // The ampersand belongs to the text that Qt keeps. The letter after it becomes the shortcut: C
    // here, and L for btClose.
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
    // Positions count from the parent, so a control in the wrong parent could have the right
    // numbers and still stand elsewhere. MainForm is handled apart because Find knows only the
    // controls.
    QCOMPARE(widget->parentWidget(), parent == "MainForm" ? Window() : Find(parent));
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A label grows to its text in the font at hand, from the stored place.
      QCOMPARE(label->pos(), geometry.topLeft());
      QCOMPARE(label->height(), geometry.height());
      QVERIFY(label->width() >= geometry.width());
      QCOMPARE(label->text(), caption);
      // No label is tied to an edit field, so it cannot pass the focus on to one.
      QVERIFY(label->buddy() == nullptr);
      // Labels stop here, as the exact comparison below would fail for one that has grown with its
      // text.
      return;
    }
    QCOMPARE(widget->geometry(), geometry);
    // Each cast gives null for a widget of another class, so only the check that fits the widget
    // runs.
    if (auto* box = qobject_cast<QGroupBox*>(widget)) QCOMPARE(box->title(), caption);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) QCOMPARE(edit->text(), caption);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QCOMPARE(button->text(), caption);
      // A default button would be pressed by Enter from an edit field, which the window must not
      // do.
      QVERIFY(!button->isDefault());
    }
  }

  void tabVisitsEditsThenBrowseButtonsThenConvertAndClose() {
    Widget(form_->edForm)->setFocus();
    // Starting at edForm, six presses go once round the ring and end where they began.
    const QList<QWidget*> expected = {Widget(form_->edText),  Widget(form_->btForm),
                                      Widget(form_->btText),  Widget(form_->btConvert),
                                      Widget(form_->btClose), Widget(form_->edForm)};
    for (QWidget* next : expected) {
      // The key goes to whatever has the focus now, so a wrong step fails at that step.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void altCPressesConvertAndAltLPressesClose() {
    // Both fields are empty, so Convert asks for a form first. Rejecting that dialog ends the
    // click without a message box, and one answer is enough.
    answerer_->Then([](QWidget* modal) {  // the open dialog that "&Convert" opens by itself
      QVERIFY(qobject_cast<QFileDialog*>(modal));
      static_cast<QDialog*>(modal)->reject();
    });
    // A button's accelerator presses it as a short animated click.
    QTest::keyClick(Window()->windowHandle(), Qt::Key_C, Qt::AltModifier);
    // Polls, because the press is animated and the answer waits for its timer; neither has
    // happened when keyClick returns.
    QTRY_COMPARE(answerer_->Answered, 1);
    QVERIFY(Window()->isVisible());
    Window()->activateWindow();  // given back by the window system when the dialog closes
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QTest::keyClick(Window()->windowHandle(), Qt::Key_L, Qt::AltModifier);
    // This click is animated too, so the window closes a little later.
    QTRY_VERIFY(!Window()->isVisible());
  }

  // Enter in an edit field presses no button, even after a button had the focus; Escape
  // presses none anywhere.
  void enterInAnEditAndEscapePressNoButton() {
    for (TEdit* edit : {form_->edForm, form_->edText}) {
      Widget(form_->btConvert)->setFocus();
      Widget(edit)->setFocus();
      // Qt has two codes, Key_Return for the main key and Key_Enter for the one on the keypad, so
      // both are tried.
      QTest::keyClick(Widget(edit), Qt::Key_Return);
      QTest::keyClick(Widget(edit), Qt::Key_Enter);
      QTest::keyClick(Widget(edit), Qt::Key_Escape);
    }
    for (TButton* button : {form_->btForm, form_->btText, form_->btConvert, form_->btClose}) {
      Widget(button)->setFocus();
      QTest::keyClick(Widget(button), Qt::Key_Escape);
    }
    // A check made at once could pass too early: a press would act only at the end of its
    // animation, and the answerer would notice the dialog only at its next tick.
    QTest::qWait(300);                   // longer than an animated click
    QCOMPARE(answerer_->Unanswered, 0);  // no dialog opened
    // Had one of the keys pressed btClose, the window would be hidden by now.
    QVERIFY(Window()->isVisible());
  }

  void openDialogOffersItsFiltersAndRemembersTheLastChoice() {
    const QString chosen = QFile::decodeName(Utf8(files_->Path("form.dfm")));
    // Capturing by reference works because the click below does not return until the dialog has
    // closed, so the path still exists when the answer runs.
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
      QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);  // the file need not exist
      // The stored filter alternates names and patterns, parted by bars; only the two names are
      // shown.
      QCOMPARE(ShownFilters(dialog), QStringList({"Delphi Form (*.dfm)", "All files (*.*)"}));
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Delphi Form (*.dfm)"));
      // With an empty suffix Qt appends nothing to a name typed without an extension.
      QCOMPARE(dialog->defaultSuffix(), QString());
      // Both the filter and the name are changed in this run, so that the next one can show that
      // both are remembered.
      PickNextFilter(dialog);
      Type(dialog, chosen);
    });
    form_->btForm->Click();
    QCOMPARE(Text(form_->edForm), chosen);
    // The text field was empty, so it took the chosen name with its extension changed.
    QCOMPARE(Text(form_->edText), QFile::decodeName(Utf8(files_->Path("form.txt"))));

    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("All files (*.*)"));
      // The dialog opens with the file that the field already names.
      QCOMPARE(dialog->selectedFiles(), QStringList({chosen}));
      dialog->reject();
    });
    form_->btForm->Click();
    // The checks inside an answer count only if it ran. This shows that both dialogs did open.
    QCOMPARE(answerer_->Answered, 2);
    // The second dialog was cancelled, so the field keeps the first choice.
    QCOMPARE(Text(form_->edForm), chosen);
  }

  void saveDialogReplacesWithoutAskingAndAddsNoExtension() {
    // The file has to exist, or there would be nothing to confirm. A question about replacing it
    // would be one more modal dialog, without an answer, and cleanup would report it.
    files_->Write("existing.txt", std::string("old"));
    const QString existing = QFile::decodeName(Utf8(files_->Path("existing.txt")));
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
      QCOMPARE(ShownFilters(dialog), QStringList({"Text files (*.txt)", "All files (*.*)"}));
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Text files (*.txt)"));
      QCOMPARE(dialog->defaultSuffix(), QString());
      Type(dialog, existing);
    });
    form_->btText->Click();
    QCOMPARE(Text(form_->edText), existing);

    // A name without an extension, to show that choosing it under the .txt filter adds none.
    const QString plain = QFile::decodeName(Utf8(files_->Path("plain")));
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      // The second run starts from the name chosen in the first.
      QCOMPARE(dialog->selectedFiles(), QStringList({existing}));
      Type(dialog, plain);
    });
    form_->btText->Click();
    QCOMPARE(Text(form_->edText), plain);
    QCOMPARE(answerer_->Answered, 2);
  }

  void convertsTheChosenFormAndSaysSo() {
    // The window's own form serves as the input, so its expected text is known in full.
    const auto resource = MainFormResource();
    // The letters outside ASCII show that the name survives each change between std::string and
    // QString: in the field, in the message and on disk.
    files_->Write("Gr\u00FC\u00DFe.dfm", std::vector<uint8_t>(resource.begin(), resource.end()));
    const QString input = QFile::decodeName(Utf8(files_->Path("Gr\u00FC\u00DFe.dfm")));
    // One click brings two dialogs in turn: the file dialog, then the box that reports success.
    answerer_->Then(Choose(input));
    answerer_->Then(ExpectBox(QStyle::SP_MessageBoxInformation, "Information",
                              input + " converted sucessfully."));
    // A real mouse click on the widget, not a call of Click, so the link from the Qt button to the
    // handler is tested as well.
    QTest::mouseClick(Widget(form_->btConvert), Qt::LeftButton);
    QCOMPARE(answerer_->Answered, 2);
    // No save dialog was answered: the output name was derived from the input, with .dfm changed
    // to .txt.
    QCOMPARE(files_->Read("Gr\u00FC\u00DFe.txt"), test::MainFormText());
  }

  void failuresShowTheirBoxesAndKeepTheFields() {
    files_->Write("text.dfm", std::string("object Form1: TForm1\r\nend\r\n"));
    const QString input = QFile::decodeName(Utf8(files_->Path("text.dfm")));
    const QString output = QFile::decodeName(Utf8(files_->Path("out.txt")));
    // With both fields filled, Convert opens no file dialog, and the only dialog to answer is the
    // box.
    form_->edForm->SetText(files_->Path("text.dfm"));
    form_->edText->SetText(files_->Path("out.txt"));
    answerer_->Then(ExpectBox(
        QStyle::SP_MessageBoxCritical, "Error",
        input + " conversion failed.\n\nInvalid file format or file is already in text format."));
    form_->btConvert->Click();

    const auto resource = MainFormResource();
    // Of these 60 bytes, 19 are the resource header and 41 the start of the stream. The signature
    // is whole, so the file counts as a binary form and fails only when the data runs out.
    files_->Write("text.dfm", std::vector<uint8_t>(resource.begin(), resource.begin() + 60));
    // This failure comes as an exception, so the box has the application's title and not "Error".
    answerer_->Then(ExpectBox(QStyle::SP_MessageBoxCritical, "Wquillon", "Stream read error."));
    form_->btConvert->Click();

    QCOMPARE(answerer_->Answered, 2);
    QCOMPARE(Text(form_->edForm), input);
    QCOMPARE(Text(form_->edText), output);
    // Neither failure may leave an output file, not even an empty one.
    QVERIFY(!files_->Read("out.txt"));
    QVERIFY(Window()->isVisible());
  }

  // Markup in a name is shown as typed, and the message's two carriage returns make a break.
  void messagesArePlainText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // none: the file does not exist
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ending");
    const auto resource = MainFormResource();
    // The length is passed explicitly because the form contains zero bytes, at which a plain C
    // string would end.
    const QByteArray binary(reinterpret_cast<const char*>(resource.data()),
                            static_cast<qsizetype>(resource.size()));
    // Each name holds something that a rich text label would interpret, a tag in all three and an
    // entity in two, so it would look different if the label read markup.
    QTest::newRow("missing") << "<i>nope&amp;.dfm" << QByteArray()
                             << int(QStyle::SP_MessageBoxCritical) << "Wquillon"
                             << ".";
    QTest::newRow("text form") << "<b>bold.dfm" << QByteArray("object Form1: TForm1\r\nend\r\n")
                               << int(QStyle::SP_MessageBoxCritical) << "Error"
                               << " conversion failed.\n\nInvalid file format or file is already "
                                  "in text format.";
    QTest::newRow("converted") << "<u>form&lt;.dfm" << binary
                               << int(QStyle::SP_MessageBoxInformation) << "Information"
                               << " converted sucessfully.";
  }
  void messagesArePlainText() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, ending);
    // The missing file is typed as a bare name. The other two are written first and typed with
    // their full path, so that they are found.
    QString typed = name;
    if (!content.isEmpty()) {
      files_->Write(name.toStdString(), content.toStdString());
      typed = QFile::decodeName(Utf8(files_->Path(name.toStdString())));
    }
    Edit(form_->edForm)->setText(typed);
    Edit(form_->edText)->setText(QFile::decodeName(Utf8(files_->Path("out.txt"))));
    const QString text = (content.isEmpty() ? "Cannot open file " : "") + typed + ending;
    answerer_->Then(ExpectLines(
        static_cast<QStyle::StandardPixmap>(icon), title, text, [&](const QtMessageLabel& message) {
          const QStringList lines = message.Lines();
          // The lines keep all their characters, so joined they give the message without its
          // breaks, wherever it was wrapped.
          QCOMPARE(lines.join(QString()), QString(text).remove('\n'));
          const qsizetype blank = lines.indexOf(QString());
          // Two breaks in a row make an empty line, and no other message may have one.
          QCOMPARE(blank >= 0, text.contains("\n\n"));
          if (blank > 0) QVERIFY(lines[blank - 1].endsWith("failed."));
          // Ctrl+C copies the box as Windows copies a message box.
          QTest::keyClick(message.window(), Qt::Key_C, Qt::ControlModifier);
          const QString rule = "---------------------------\n";
          // The copy has four rules: above and below the title, then after the text and after the
          // button's name.
          QCOMPARE(QGuiApplication::clipboard()->text(),
                   rule + title + "\n" + rule + text + "\n" + rule + "OK\n" + rule);
        }));
    form_->btConvert->Click();
    QCOMPARE(answerer_->Answered, 1);
  }

  // The message wraps at half the screen's width: between words, and inside a name that has
  // no blank.
  void longMessagesWrapAtHalfTheScreen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("blanks");
    // 204 characters without a blank, so the line can break only inside the name.
    QTest::newRow("no blank") << QString(200, 'x') + ".dfm" << false;
    // 40 times "word " and then the end: 207 characters that can break at a blank.
    QTest::newRow("words") << QString("word ").repeated(40) + "end.dfm" << true;
  }
  void longMessagesWrapAtHalfTheScreen() {
    QFETCH(QString, name);
    QFETCH(bool, blanks);
    Edit(form_->edForm)->setText(name);
    Edit(form_->edText)->setText(QFile::decodeName(Utf8(files_->Path("out.txt"))));
    const QString text = "Cannot open file " + name + ".";
    // Half of the whole screen, not of the area that panels leave free.
    const int half = Window()->screen()->geometry().width() / 2;
    answerer_->Then(ExpectLines(
        QStyle::SP_MessageBoxCritical, "Wquillon", text, [&](const QtMessageLabel& message) {
          const QStringList lines = message.Lines();
          // Three lines at least, so that there is one in the middle for the check of line ends
          // below.
          QVERIFY(lines.size() >= 3);
          QCOMPARE(lines.join(QString()), text);
          QVERIFY(message.width() <= half);
          for (qsizetype i = 0; i < lines.size(); ++i) {
            // The blank at which a line was broken stays at its end. It may stand past the limit,
            // so it is trimmed before measuring.
            QVERIFY(message.fontMetrics().horizontalAdvance(lines[i].trimmed()) <= half);
            // Only the middle lines tell how the name was broken. The first holds "Cannot open
            // file " and may end in a blank in either row, and the last ends in the full stop.
            if (i > 0 && i + 1 < lines.size()) QCOMPARE(lines[i].endsWith(' '), blanks);
          }
          QVERIFY(ScreenArea(Window()).contains(message.window()->frameGeometry()));
        }));
    form_->btConvert->Click();
    QCOMPARE(answerer_->Answered, 1);
  }

  // Every box stands in the middle of the screen (ExpectBox checks), not over the window.
  // Enter and Escape close them as OK does.
  void boxesOpenCentredOnTheScreen() {
    // In the corner, the window's centre is far from the screen's, so a box centred on the window
    // would fail the check.
    Window()->move(ScreenArea(Window()).topLeft());
    // The window system moves the window in its own time, so the test waits until it has arrived.
    QTRY_COMPARE(Window()->frameGeometry().topLeft(), ScreenArea(Window()).topLeft());
    files_->Write("text.dfm", std::string("object Form1: TForm1\r\nend\r\n"));
    form_->edForm->SetText(files_->Path("text.dfm"));
    form_->edText->SetText(files_->Path("out.txt"));
    answerer_->Then(ExpectBox(
        QStyle::SP_MessageBoxCritical, "Error",
        Text(form_->edForm) +
            " conversion failed.\n\nInvalid file format or file is already in text format.",
        Qt::Key_Return));
    form_->btConvert->Click();
    // The text field still holds out.txt, so this click opens no save dialog and goes straight to
    // the missing file.
    form_->edForm->SetText(files_->Path("missing.dfm"));
    answerer_->Then(ExpectBox(QStyle::SP_MessageBoxCritical, "Wquillon",
                              "Cannot open file " + Text(form_->edForm) + ".", Qt::Key_Escape));
    form_->btConvert->Click();
    QCOMPARE(answerer_->Answered, 2);
  }

  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("opens");  // the dialog it opens, or -1 when it closes the window
    QTest::newRow("btForm Return")
        << "btForm" << int(Qt::Key_Return) << int(QFileDialog::AcceptOpen);
    QTest::newRow("btForm Enter") << "btForm" << int(Qt::Key_Enter) << int(QFileDialog::AcceptOpen);
    QTest::newRow("btText Return")
        << "btText" << int(Qt::Key_Return) << int(QFileDialog::AcceptSave);
    // The form field is empty, so Convert begins with the open dialog, just as btForm does.
    QTest::newRow("btConvert Enter")
        << "btConvert" << int(Qt::Key_Enter) << int(QFileDialog::AcceptOpen);
    QTest::newRow("btClose Return") << "btClose" << int(Qt::Key_Return) << -1;
  }
  void enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, opens);
    // For btClose no answer is queued, so a dialog opened by mistake would be counted as
    // unanswered.
    if (opens >= 0) {
      answerer_->Then([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(int(dialog->acceptMode()), opens);
        dialog->reject();
      });
    }
    Find(button)->setFocus();
    QTest::keyClick(Find(button), static_cast<Qt::Key>(key));
    // Polls until the dialog has been answered. For btClose it expects 0, which holds at once.
    QTRY_COMPARE(answerer_->Answered, opens >= 0 ? 1 : 0);
    // Only btClose hides the window; the others leave it open after their dialog is cancelled.
    QCOMPARE(Window()->isVisible(), opens >= 0);
  }

  // Each filter lists its files, "All files (*.*)" those without a full stop too, and picking
  // it leaves a typed name as it was.
  void allFilesListsEveryFile_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("own");  // the one file that the first filter lists
    QTest::addColumn<QString>("typed");
    QTest::newRow("open") << "btForm"
                          << "form.dfm"
                          << "form.dfm";
    QTest::newRow("save") << "btText"
                          << "notes.txt"
                          << "out.txt";
  }
  void allFilesListsEveryFile() {
    QFETCH(QString, button);
    QFETCH(QString, own);
    QFETCH(QString, typed);
    // "plain" has no full stop, so it would be missing if *.* were matched letter by letter.
    for (const char* name : {"form.dfm", "notes.txt", "plain"})
      files_->Write(name, std::string("x"));
    const QString directory = QFile::decodeName(Utf8(files_->Path("")));
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      dialog->setDirectory(directory);
      // Waits for the first filter's list, so that the longer list below is known to come from the
      // change of filter.
      QTRY_COMPARE(ListedNames(dialog), QStringList({own}));
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(edit);
      // Put in before the filter changes, since the check after it is whether the name survives.
      edit->setText(typed);
      PickNextFilter(dialog);
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("All files (*.*)"));
      QTRY_COMPARE(ListedNames(dialog), QStringList({"form.dfm", "notes.txt", "plain"}));
      QCOMPARE(edit->text(), typed);
      // A bare name is taken relative to the directory shown, so the field ends up with the full
      // path.
      Type(dialog, "plain");
    });
    qobject_cast<QPushButton*>(Find(button))->click();
    QCOMPARE(answerer_->Answered, 1);
    QCOMPARE(Text(button == "btForm" ? form_->edForm : form_->edText),
             QFile::decodeName(Utf8(files_->Path("plain"))));
  }

  // The group box's frame line runs through its caption, well clear of the edit fields.
  void groupBoxCaptionStandsOnItsFrame() {
    auto* box = qobject_cast<QGroupBox*>(Widget(form_->gbNames));
    QVERIFY(box);
    const QImage picture = box->grab().toImage();
    // Lightness runs from 0 to 255. A limit of 100 finds only the dark text of the caption, while
    // 210 also finds a grey frame line.
    const auto dark = [&](int x, int y, int below) {
      return QColor(picture.pixel(x, y)).lightness() < below;
    };
    int captionTop = -1, captionBottom = -1;  // the rows of the caption's black text
    // Looks only at the top left corner. The rows stop at 23 because lbForm and edForm begin at 24
    // and would be taken for the caption.
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (!dark(x, y, 100)) continue;
        if (captionTop < 0) captionTop = y;
        captionBottom = y;
      }
    }
    // Goes down the middle column, 224 for a box 449 wide, to the first pixel that is not light.
    // If there is none, line ends at the picture's height and the check below fails.
    int line = 0;  // the frame's top line, away from the caption
    while (line < picture.height() && !dark(picture.width() / 2, line, 210)) ++line;
    QVERIFY(captionTop >= 0);
    QVERIFY2(captionTop < line && line < captionBottom,
             qPrintable(QString("caption rows %1 to %2, line %3")
                            .arg(captionTop)
                            .arg(captionBottom)
                            .arg(line)));
    // edForm stands at 24 and is 21 high, and half of that is 10, so the line may be at row 14 at
    // the lowest.
    QVERIFY(Widget(form_->edForm)->y() - line >= Widget(form_->edForm)->height() / 2);
  }

  // Widened, the details view shows every column whole, the names taking the room, and the
  // places beside it show their names whole; a binary form is a "Delphi Form", not the image
  // that its first bytes suggest.
  void fileDialogShowsWholeColumnsAndTheFormType() {
    const auto resource = MainFormResource();
    const std::vector<uint8_t> binary(resource.begin(), resource.end());
    // A name of 124 characters, so that the name column needs far more room than a narrow dialog
    // has.
    files_->Write(std::string(120, 'n') + ".dfm", binary);
    files_->Write("form.dfm", binary);
    const QString directory = QFile::decodeName(Utf8(files_->Path("")));
    answerer_->Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      dialog->setDirectory(directory);
      dialog->setViewMode(QFileDialog::Detail);
      auto* details = dialog->findChild<QTreeView*>("treeView");
      QVERIFY(details);
      // Both files must be listed first; with no rows the loops below would check nothing and
      // pass.
      QTRY_COMPARE(ListedNames(dialog).size(), 2);
      const QModelIndex root = details->rootIndex();
      QAbstractItemModel* model = details->model();
      for (int row = 0; row < model->rowCount(root); ++row) {
        // Column 2 is the type in Qt's file model, after the name and the size.
        QTRY_COMPARE(model->index(row, 2, root).data().toString(), QStringLiteral("Delphi Form"));
      }

      QHeaderView* header = details->header();
      dialog->resize(700, 450);
      // The layout follows a resize only after events have run, so each width is awaited before
      // the columns are measured.
      QTRY_VERIFY(details->width() < 700);
      // Kept to show that the names take up the room when the dialog grows.
      const int narrowNames = header->sectionSize(0);
      dialog->resize(2000, 450);
      QTRY_VERIFY(details->width() > 1200);
      QVERIFY(header->sectionSize(0) > narrowNames);
      // The width that a cell needs depends on the font and the icon size, so the option is given
      // those of the view.
      QStyleOptionViewItem item;
      item.font = details->font();
      item.fontMetrics = details->fontMetrics();
      item.decorationSize = details->iconSize();
      for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        for (int row = 0; row < model->rowCount(root); ++row) {
          const QModelIndex index = model->index(row, column, root);
          // The width that the delegate asks for to draw this cell whole; a narrower column would
          // cut the text short.
          const int wanted = details->itemDelegateForIndex(index)->sizeHint(item, index).width();
          QVERIFY2(header->sectionSize(column) >= wanted,
                   qPrintable(QString("column %1 row %2: %3 < %4")
                                  .arg(column)
                                  .arg(row)
                                  .arg(header->sectionSize(column))
                                  .arg(wanted)));
        }
      }
      auto* places = dialog->findChild<QListView*>("sidebar");
      QVERIFY(places);
      for (int row = 0; row < places->model()->rowCount(); ++row) {
        const QModelIndex index = places->model()->index(row, 0);
        // The viewport leaves out the frame and any scroll bar, so this is the width really free
        // for a name.
        QVERIFY2(places->viewport()->width() >= places->sizeHintForIndex(index).width(),
                 qPrintable(index.data().toString()));
      }
      dialog->reject();
    });
    form_->btForm->Click();
    QCOMPARE(answerer_->Answered, 1);
  }

 private:
  // The form gives its window as a toolkit class, and the cast reaches the widget behind it.
  QWidget* Window() { return dynamic_cast<QWidget*>(&form_->Window()); }
  static QWidget* Widget(TComponent* component) { return WidgetOf(component); }
  // Knows the nine visible controls only. It gives null for any other name, the window's and the
  // dialogs' included.
  QWidget* Find(const QString& name) {
    const std::string wanted = name.toStdString();
    for (TComponent* component : std::initializer_list<TComponent*>{
             form_->gbNames, form_->lbForm, form_->lbText, form_->edForm, form_->edText,
             form_->btForm, form_->btText, form_->btConvert, form_->btClose}) {
      if (component->Name == wanted) return WidgetOf(component);
    }
    return nullptr;
  }
  static QLineEdit* Edit(TEdit* edit) { return qobject_cast<QLineEdit*>(WidgetOf(edit)); }
  // Reads the Qt widget itself and not the form's own Text, so the tests compare what the user
  // sees.
  static QString Text(TEdit* edit) { return Edit(edit)->text(); }

  // Declared in the order of need, so if the object is destroyed with a test's parts still in
  // place, they go in reverse, the toolkit last.
  std::unique_ptr<QtToolkit> toolkit_;
  std::unique_ptr<TApplication> application_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<ModalAnswerer> answerer_;
  std::unique_ptr<test::TempDirectory> files_;
};

}  // namespace quillon

// Supplies main, which creates the QApplication before any widget exists and runs the private
// slots. The moc file included after it holds the generated code for Q_OBJECT; the class is
// declared in a source file, so that code has to be included here, after the class.
QTEST_MAIN(quillon::QtWindowTest)
#include "qt_window_test.moc"
