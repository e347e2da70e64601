#pragma once

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QValueAxis;

namespace quillon {

// A value axis in round numbers: from below the smallest value to above the largest (a zero
// may be an end), in steps of 1, 2 or 5 times a power of ten, with at most maxTicks ticks.
struct AxisBounds {
  double minimum;
  double maximum;
  int ticks;  // including both ends
};
AxisBounds RoundAxis(double minimum, double maximum, int maxTicks = 8);

// The program's one chart: rows of values in columns, drawn as lines, bars or a pie. It is
// filled the way the chart windows fill it: the row count, then for each row the current row,
// its label and its data points, then the title, then refresh(). Every chart window uses only
// this class, so the chart library lives in one place (Qt Charts today). The mouse shows the
// exact value under it; the context menu saves the chart as PNG.
class CChartControl final : public QWidget {
  Q_OBJECT
 public:
  enum class Type { Line, Bar, Pie };

  explicit CChartControl(QWidget* parent = nullptr);
  ~CChartControl() override;

  void setChartType(Type type) { type_ = type; }
  Type chartType() const { return type_; }
  void setRowCount(int rows);
  void setColumnCount(int columns);
  int rowCount() const { return static_cast<int>(rowLabels_.size()); }
  int columnCount() const { return static_cast<int>(columnLabels_.size()); }
  // Rows and columns count from 1, as the chart's data grid does.
  void setRow(int row) { row_ = row; }
  void setColumn(int column) { column_ = column; }
  void setRowLabel(const QString& label);
  void setColumnLabel(const QString& label);
  QString rowLabel(int row) const;
  void setTitle(const QString& title) { title_ = title; }
  QString title() const { return title_; }
  // A null point is drawn as a gap (0 in a bar or pie).
  void setData(int row, int column, double value, bool null = false);
  std::optional<double> data(int row, int column) const;
  void setValueAxisRange(double minimum, double maximum);
  void setValueAxisTitle(const QString& title) { valueAxisTitle_ = title; }
  // Small margins and the legend at the right: for charts stacked in little height.
  void setCompact(bool compact) { compact_ = compact; }
  void setPlotBackground(const QColor& color) { background_ = color; }
  void setSeriesColor(int column, const QColor& color);
  // What the chart says in its place while it has no value to draw ("请选择股票").
  void setEmptyText(const QString& text) { emptyText_ = text; }
  bool showsEmptyText() const;
  QString emptyText() const { return emptyText_; }
  void setLegendShown(bool shown) { legendShown_ = shown; }
  // Draws what was filled.
  void refresh();

  bool savePng(const QString& path);
  // What the tooltip says for a point: "row label, column label: value".
  QString pointText(int row, int column) const;

 signals:
  // A left click on the chart.
  void clicked();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool valid(int row, int column) const;
  void applyValueAxis();
  // The smallest and largest value filled, if any.
  std::optional<std::pair<double, double>> dataSpan() const;

  Type type_ = Type::Bar;
  std::vector<QString> rowLabels_;
  std::vector<QString> columnLabels_;
  std::vector<std::vector<std::optional<double>>> values_;  // [row][column]
  std::vector<std::optional<QColor>> colors_;
  std::optional<std::pair<double, double>> range_;
  std::optional<QColor> background_;
  QString title_;
  QString valueAxisTitle_;
  QString emptyText_;
  bool legendShown_ = true;
  QLabel* empty_;
  bool compact_ = false;
  int row_ = 1;
  int column_ = 1;
  QChartView* view_;
  QValueAxis* valueAxis_ = nullptr;  // of the chart shown; none for a pie
};

}  // namespace quillon
