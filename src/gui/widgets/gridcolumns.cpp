#include "gui/widgets/gridcolumns.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tavelo {

namespace {

// Grids show plain text: the width a cell needs is its text's width and the style's margins, as
// the standard delegate would lay it out. Asked of that delegate, each cell is laid out in full;
// a column fitted over a thousand rows at each keystroke of a search then took most of the time
// the keystroke took. Widths are kept per text: names, dates and amounts come back row after row.
class TextWidthDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QWidget *widget = option.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        if (option.font != m_font || m_widths.size() > 100000) {
            m_font = option.font;
            m_widths.clear();
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        auto known = m_widths.constFind(text);
        if (known == m_widths.cend())
            known = m_widths.insert(text, option.fontMetrics.horizontalAdvance(text));
        // A pixel or two over the laid-out width: rounding never cuts a letter.
        return QSize(*known + 2 * margin + 2, option.fontMetrics.height() + 2 * margin);
    }

private:
    mutable QFont m_font;
    mutable QHash<QString, int> m_widths;
};

} // namespace

void fitColumnsToContents(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The rows on view and the next pages: enough for what the clerk sees and scrolls to, and
    // far less than the thousand rows Qt measures by default at every change of the rows.
    header->setResizeContentsPrecision(300);
    // A stretched last column would be squeezed below its contents when the others fill the grid.
    header->setStretchLastSection(false);
    header->setTextElideMode(Qt::ElideNone);
    grid->setItemDelegate(new TextWidthDelegate(grid));
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace tavelo
