#include "gui/widgets/gridcolumns.h"

#include <QHeaderView>
#include <QTableView>

namespace tavelo {

void fitColumnsToContents(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setTextElideMode(Qt::ElideNone);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace tavelo
