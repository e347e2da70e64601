/*
 * Keeps a grid of optional values, row labels, column labels and per-column colours, filled
 * through the setters, and turns it into a chart only when refresh() is called. refresh() builds a
 * fresh chart of bars, lines or a pie and swaps it into the view. The value axis of that chart is
 * kept in valueAxis_ and sized by applyValueAxis(), which runs again on each resize because the
 * tick count follows the widget's height. RoundAxis picks the axis ends and ticks from the span of
 * the data and any asked-for range. A label takes the chart's place whenever empty text is set and
 * no cell holds a value.
 */
#include "gui/ui/chart_control.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPieSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace quillon {

// Worked through for 0 and 100 with 8 ticks: the zero end stays and 100 grows by 3% to 103. Seven
// intervals give a rough step of about 14.7 and a power of 10. Step 10 would need 11 intervals (0
// to 110), while step 20 needs 6 (0 to 120), so the result is 0 to 120 with 7 ticks.
AxisBounds RoundAxis(double minimum, double maximum, int maxTicks) {
  // Infinite or NaN ends give a fixed axis from 0 to 1 with two ticks.
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return {0, 1, 2};
  if (minimum > maximum) std::swap(minimum, maximum);
  // Equal ends are spread by a tenth of their size either way, so 5 becomes 4.5 to 5.5; a zero
  // gets 1 either way.
  if (minimum == maximum) {
    // One value: room around it in its own measure.
    const double around = minimum != 0 ? std::abs(minimum) * 0.1 : 1;
    minimum -= around;
    maximum += around;
  }
  // A span that overflows to infinity cannot be divided into steps, so its ends are kept as they
  // are, with only the two end ticks.
  if (!std::isfinite(maximum - minimum) || maximum - minimum <= 0) {
    return {minimum, maximum, 2};
  }
  // A little room beyond the values, so that none sits on the frame; a zero stays the floor
  // or the ceiling it is.
  const double room = (maximum - minimum) * 0.03;
  if (minimum != 0) minimum -= room;
  if (maximum != 0) maximum += room;
  // A maxTicks below 2 still leaves one interval.
  const int intervals = std::max(1, maxTicks - 1);
  const double rough = (maximum - minimum) / intervals;
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 0;
  // Tries 1, 2 and 5 times the power, then the same at ten times the power, until a step covers
  // the padded span in no more than the allowed intervals. The try count and the finiteness check
  // end the search if power runs out of range.
  for (int tries = 0; step == 0 && tries < 40 && power > 0 && std::isfinite(power); ++tries) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      const double candidate = power * factor;
      const double low = std::floor(minimum / candidate) * candidate;
      const double high = std::ceil(maximum / candidate) * candidate;
      if (std::lround((high - low) / candidate) <= intervals) {
        step = candidate;
        break;
      }
    }
    power *= 10;
  }
  // When no step was found, the padded ends are used unrounded, with two ticks.
  if (step == 0) return {minimum, maximum, 2};
  const double low = std::floor(minimum / step) * step;
  const double high = std::ceil(maximum / step) * step;
  // The tick count is the number of steps plus one for the far end; lround absorbs floating error
  // in the division.
  return {low, high, static_cast<int>(std::lround((high - low) / step)) + 1};
}

// The label and the view share the layout, and refresh() decides which of them is visible. Left
// clicks are watched on the viewport, because that is where the chart's mouse events arrive.
CChartControl::CChartControl(QWidget* parent) : QWidget(parent) {
  view_ = new QChartView(new QChart, this);
  view_->setRenderHint(QPainter::Antialiasing);
  empty_ = new QLabel(this);
  empty_->setObjectName("emptyText");
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  empty_->setStyleSheet("QLabel { color: #555; background: white; font-size: 11pt; }");
  empty_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  layout->addWidget(empty_);
  view_->viewport()->installEventFilter(this);
}

CChartControl::~CChartControl() = default;

// Emits clicked() on a left release over the chart without swallowing the event, so the view still
// handles it.
bool CChartControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit clicked();
  }
  return QWidget::eventFilter(watched, event);
}

// Row and column counts can be set in either order: each resize makes every row of values as long
// as the column labels, so the grid is always rows by columns. Negative counts become 0.
void CChartControl::setRowCount(int rows) {
  rowLabels_.resize(static_cast<std::size_t>(std::max(0, rows)));
  values_.resize(rowLabels_.size());
  for (auto& row : values_) row.resize(columnLabels_.size());
}

// Colours follow the column count; newly added columns start with no colour and keep the chart's
// default.
void CChartControl::setColumnCount(int columns) {
  columnLabels_.resize(static_cast<std::size_t>(std::max(0, columns)));
  colors_.resize(columnLabels_.size());
  for (auto& row : values_) row.resize(columnLabels_.size());
}

bool CChartControl::valid(int row, int column) const {
  return row >= 1 && row <= rowCount() && column >= 1 && column <= columnCount();
}

// Applies to the row chosen by setRow(). A row outside the grid is ignored, and setColumnLabel()
// works the same way with setColumn().
void CChartControl::setRowLabel(const QString& label) {
  if (row_ >= 1 && row_ <= rowCount()) rowLabels_[static_cast<std::size_t>(row_ - 1)] = label;
}

void CChartControl::setColumnLabel(const QString& label) {
  if (column_ >= 1 && column_ <= columnCount()) {
    columnLabels_[static_cast<std::size_t>(column_ - 1)] = label;
  }
}

QString CChartControl::rowLabel(int row) const {
  return row >= 1 && row <= rowCount() ? rowLabels_[static_cast<std::size_t>(row - 1)] : QString();
}

// Out-of-range cells are ignored. A null stores an empty value, which lines draw as a gap and bars
// and pies as 0.
void CChartControl::setData(int row, int column, double value, bool null) {
  if (!valid(row, column)) return;
  auto& cell = values_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  cell = null ? std::nullopt : std::optional<double>(value);
}

std::optional<double> CChartControl::data(int row, int column) const {
  if (!valid(row, column)) return std::nullopt;
  return values_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void CChartControl::setValueAxisRange(double minimum, double maximum) {
  range_ = std::make_pair(minimum, maximum);
}

void CChartControl::setSeriesColor(int column, const QColor& color) {
  if (column >= 1 && column <= columnCount()) colors_[static_cast<std::size_t>(column - 1)] = color;
}

// A missing value reads as "-", and a present one shows six decimals.
QString CChartControl::pointText(int row, int column) const {
  const auto value = data(row, column);
  return QString("%1, %2: %3")
      .arg(rowLabel(row),
           columnLabels_.empty() ? QString() : columnLabels_[static_cast<std::size_t>(column - 1)],
           value ? QString::number(*value, 'f', 6) : QString("-"));
}

// The label replaces the chart only when text is set and no cell holds a value. Without empty
// text, the chart is drawn even when it has no values.
bool CChartControl::showsEmptyText() const {
  return !emptyText_.isEmpty() && !dataSpan().has_value();
}

void CChartControl::refresh() {
  // Without values the chart says why, in its place.
  const bool nothing = showsEmptyText();
  empty_->setText(emptyText_);
  empty_->setVisible(nothing);
  view_->setVisible(!nothing);
  // Each refresh builds a whole new chart, so nothing of the previous series or axes carries over.
  auto* chart = new QChart;
  chart->setTitle(title_);
  // The legend shows only with more than one column or for a pie, and never when legendShown_ is
  // off.
  chart->legend()->setVisible(legendShown_ && (columnCount() > 1 || type_ == Type::Pie));
  if (compact_) {
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->legend()->setAlignment(Qt::AlignRight);
  }
  if (background_) {
    chart->setPlotAreaBackgroundBrush(*background_);
    chart->setPlotAreaBackgroundVisible(true);
  }
  // The category axis keeps one of equal labels: empty or repeated row labels are made apart by
  // zero-width spaces, so every row keeps its place.
  QStringList categories;
  // Three labels "A" become "A", "A" with one zero-width space and "A" with two; a label seen for
  // the first time is kept as it is.
  for (QString label : rowLabels_) {
    while (categories.contains(label)) label += QChar(0x200B);
    categories << label;
  }
  // Tooltips go through pointText with a 1-based row and column, so each hover handler converts
  // its own index.
  const auto showTip = [this](int row, int column) {
    QToolTip::showText(QCursor::pos(), pointText(row, column), this);
  };
  // A pie uses only the first column, with one slice per row and a null counting as 0.
  if (type_ == Type::Pie) {
    auto* pie = new QPieSeries;
    for (int row = 1; row <= rowCount(); ++row) {
      QPieSlice* slice = pie->append(rowLabel(row), data(row, 1).value_or(0));
      connect(slice, &QPieSlice::hovered, this, [showTip, row](bool on) {
        if (on) showTip(row, 1);
      });
    }
    chart->addSeries(pie);
  } else {
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    auto* valueAxis = new QValueAxis;
    if (!valueAxisTitle_.isEmpty()) valueAxis->setTitleText(valueAxisTitle_);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    if (type_ == Type::Bar) {
      auto* bars = new QBarSeries;
      for (int column = 1; column <= columnCount(); ++column) {
        auto* set = new QBarSet(columnLabels_[static_cast<std::size_t>(column - 1)]);
        // Null values become 0, because a bar set has no gaps.
        for (int row = 1; row <= rowCount(); ++row) *set << data(row, column).value_or(0);
        if (const auto& color = colors_[static_cast<std::size_t>(column - 1)])
          set->setColor(*color);
        // The hovered index is 0-based, hence index + 1 for the row.
        connect(set, &QBarSet::hovered, this, [showTip, column](bool on, int index) {
          if (on) showTip(index + 1, column);
        });
        bars->append(set);
      }
      chart->addSeries(bars);
      bars->attachAxis(categoryAxis);
      bars->attachAxis(valueAxis);
    } else {
      for (int column = 1; column <= columnCount(); ++column) {
        // A null point breaks the line: each unbroken run is a series of its own; a column
        // without any point still shows in the legend.
        QLineSeries* line = nullptr;
        bool drawn = false;
        for (int row = 1; row <= rowCount(); ++row) {
          const auto value = data(row, column);
          if (!value) {
            // Resetting line makes the next value start a new series. For example, values 1, null,
            // 3, 4 give one series with a single point and another with two.
            line = nullptr;
            continue;
          }
          if (line == nullptr) {
            line = new QLineSeries;
            line->setPointsVisible(true);  // a lone point between gaps shows too
            line->setName(columnLabels_[static_cast<std::size_t>(column - 1)]);
            if (const auto& color = colors_[static_cast<std::size_t>(column - 1)]) {
              line->setColor(*color);
            }
            connect(line, &QLineSeries::hovered, this,
                    [showTip, column](const QPointF& point, bool on) {
                      // Rounding x back to the category index and adding 1 gives the hovered row.
                      if (on) showTip(static_cast<int>(std::lround(point.x())) + 1, column);
                    });
            chart->addSeries(line);
            line->attachAxis(categoryAxis);
            line->attachAxis(valueAxis);
          }
          // x is the 0-based category index, so point k lines up with category k, whatever the row
          // labels say.
          line->append(row - 1, *value);
          drawn = true;
        }
        if (!drawn) {
          auto* empty = new QLineSeries;
          empty->setName(columnLabels_[static_cast<std::size_t>(column - 1)]);
          if (const auto& color = colors_[static_cast<std::size_t>(column - 1)]) {
            empty->setColor(*color);
          }
          chart->addSeries(empty);
          empty->attachAxis(categoryAxis);
          empty->attachAxis(valueAxis);
        }
      }
    }
    // The new axis becomes valueAxis_ before applyValueAxis(), which works only on that member;
    // later resizes reuse it.
    valueAxis_ = valueAxis;
    applyValueAxis();
  }
  QChart* old = view_->chart();
  // A pie has no value axis. valueAxis_ is cleared before the old chart, which owns the axis it
  // may still point at, is deleted.
  if (type_ == Type::Pie) valueAxis_ = nullptr;
  // The old chart is deleted only once the view holds the new one.
  view_->setChart(chart);
  delete old;
}

// Returns early for a pie or before the first refresh, and also when there are no values and no
// asked-for range.
void CChartControl::applyValueAxis() {
  if (valueAxis_ == nullptr) return;
  // The axis does not follow the points by itself: it spans them and the range asked for,
  // padded to round ticks so that no point sits on the frame, with as many ticks as the
  // height shows without crowding their labels.
  std::optional<std::pair<double, double>> span = dataSpan();
  // An asked-for range widens the data span but never narrows it: data from 2 to 7 with a range of
  // 0 to 5 gives 0 to 7.
  if (range_) {
    span = span ? std::make_pair(std::min(span->first, range_->first),
                                 std::max(span->second, range_->second))
                : *range_;
  }
  if (!span) return;
  // Bars stand on zero: it is always on their axis.
  if (type_ == Type::Bar)
    span = std::make_pair(std::min(span->first, 0.0), std::max(span->second, 0.0));
  // Allows one tick per 32 pixels of height, between 3 and 8: 200 pixels give 6 ticks, 64 give 3
  // and 400 give 8.
  const int room = std::clamp(height() / 32, 3, 8);
  const AxisBounds bounds = RoundAxis(span->first, span->second, room);
  valueAxis_->setRange(bounds.minimum, bounds.maximum);
  valueAxis_->setTickCount(bounds.ticks);
  // Labels of one figure leave the axis title no room (the charts cut "数值" to "⋮"): whole
  // ticks under 10 show one decimal.
  const bool oneFigure =
      bounds.minimum > -1 && bounds.maximum < 10 && bounds.ticks > 1 &&
      std::fmod(bounds.maximum - bounds.minimum, static_cast<double>(bounds.ticks - 1)) == 0;
  // The test holds when the step (range over intervals) is whole: 0 to 6 with 7 ticks steps by 1
  // and gets "%.1f", while 0 to 0.6 does not.
  valueAxis_->setLabelFormat(oneFigure ? "%.1f" : "%g");
}

// The tick count depends on height, so the axis is recomputed after every resize.
void CChartControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyValueAxis();
}

// Null cells are skipped. Equal smallest and largest values are widened by 1 each way, so a lone 3
// gives 2 to 4 and RoundAxis never gets a zero span from data.
std::optional<std::pair<double, double>> CChartControl::dataSpan() const {
  std::optional<std::pair<double, double>> span;
  for (const auto& row : values_) {
    for (const auto& value : row) {
      if (!value) continue;
      if (!span) span = std::make_pair(*value, *value);
      span->first = std::min(span->first, *value);
      span->second = std::max(span->second, *value);
    }
  }
  if (span && span->first == span->second) {
    span->first -= 1;
    span->second += 1;
  }
  return span;
}

// Saves what the view shows at its current size, and returns false when the image cannot be
// written.
bool CChartControl::savePng(const QString& path) { return view_->grab().save(path, "PNG"); }

void CChartControl::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The file name starts as the chart title. A cancelled dialog does nothing, and a failed save
  // shows an error.
  menu.addAction("另存为 PNG...", this, [this] {
    const QString path =
        QFileDialog::getSaveFileName(this, "另存为 PNG", title_ + ".png", "PNG (*.png)");
    if (!path.isEmpty() && !savePng(path))
      QMessageBox::critical(this, "Quillon", "无法写入 " + path);
  });
  menu.exec(event->globalPos());
}

}  // namespace quillon
