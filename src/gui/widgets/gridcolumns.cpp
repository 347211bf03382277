#include "gui/widgets/gridcolumns.h"

#include <QHeaderView>
#include <QTableView>

namespace tavelo {

void fitColumnsToContents(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last column would be squeezed below its contents when the others fill the grid.
    header->setStretchLastSection(false);
    header->setTextElideMode(Qt::ElideNone);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace tavelo
