#include "window/qt_file_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMimeDatabase>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "window/qt_toolkit.h"

namespace quillon {

namespace {

struct FilterPair {
  QString Description;
  QStringList Patterns;  // as Qt matches them
};

std::vector<FilterPair> FilterPairs(std::string_view filter) {
  std::vector<FilterPair> pairs;
  const QStringList parts = AnsiText(std::string(filter)).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    pairs.push_back({parts[i], patterns});
  }
  return pairs;
}

// "Delphi Form (*.dfm)" names its files "Delphi Form".
QString TypeName(const QString& description) {
  const qsizetype bracket = description.lastIndexOf(QLatin1String(" ("));
  return bracket > 0 && description.endsWith(QLatin1Char(')')) ? description.left(bracket)
                                                               : description;
}

}  // namespace

// Qt shows a filter without its last bracket when told to hide the details, and matches the
// patterns in that bracket.
QStringList QtNameFilters(std::string_view filter) {
  QStringList filters;
  for (const FilterPair& pair : FilterPairs(filter)) {
    filters.append(pair.Description + QStringLiteral(" (") + pair.Patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  }
  return filters;
}

QtFileTypes::QtFileTypes(std::string_view filter) {
  for (const FilterPair& pair : FilterPairs(filter)) {
    if (pair.Patterns.contains(QStringLiteral("*"))) continue;  // every file: says nothing
    Kind kind{TypeName(pair.Description), {}};
    for (const QString& pattern : pair.Patterns) {
      kind.Patterns.append(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
      kind.Patterns.back().optimize();  // compiled here, so the threads only read it
    }
    kinds_.append(kind);
  }
}

QString QtFileTypes::type(const QFileInfo& info) const {
  if (info.isDir()) return QFileIconProvider::type(info);
  for (const Kind& kind : kinds_) {
    for (const QRegularExpression& pattern : kind.Patterns) {
      if (pattern.match(info.fileName()).hasMatch()) return kind.Description;
    }
  }
  const QMimeType mime =
      QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  return mime.isDefault() ? QFileIconProvider::type(QFileInfo()) : mime.comment();
}

QIcon QtFileTypes::icon(const QFileInfo& info) const {
  if (info.isDir()) return QFileIconProvider::icon(info);
  const QMimeType mime =
      QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  return QIcon::fromTheme(mime.iconName(),
                          QIcon::fromTheme(mime.genericIconName(), icon(IconType::File)));
}

void PrepareFileDialog(QFileDialog& dialog, const QStringList& nameFilters,
                       QFileDialog::AcceptMode mode) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);  // the open dialog does not insist the file exists
  dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QString());
  dialog.setNameFilters(nameFilters);
  dialog.setSizeGripEnabled(true);
  // The names take the width that the other columns leave, so widening the dialog shows more
  // of them; the other columns are as wide as their contents.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  // The places beside them ("Computer", the home folder) show their names whole, up to a
  // width that leaves the files most of the room.
  if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
    int widest = 0;
    for (int row = 0; row < places->model()->rowCount(); ++row) {
      widest = std::max(widest, places->sizeHintForIndex(places->model()->index(row, 0)).width());
    }
    constexpr int MostWidth = 200;
    places->setMinimumWidth(std::min(widest + 2 * places->frameWidth() + 2 * places->spacing() +
                                         places->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                     MostWidth));
  }
}

bool RunFileDialog(QFileDialog& dialog, std::string& fileName) {
  if (!fileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(fileName)));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  fileName = QFile::encodeName(chosen.first()).toStdString();
  return true;
}

}  // namespace quillon
