#pragma once

#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// A list box of texts. Ctrl+C copies the selected entries (all of them when none is selected),
// one a line; the context menu also saves the entries as CSV under the list's caption.
class CTextListBox final : public QListWidget {
  Q_OBJECT
 public:
  CTextListBox(QString caption, const QString& objectName, QWidget* parent = nullptr);

  // Replaces the entries; nothing is selected afterwards.
  void setEntries(const std::vector<std::string>& entries);
  std::optional<std::size_t> selectedIndex() const;
  std::vector<std::string> entries() const;

  void copyEntries() const;
  bool saveCsv(const QString& path) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QString caption_;
};

}  // namespace quillon
