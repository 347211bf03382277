#pragma once

class QTableView;

namespace tavelo {

// Every column as wide as its title and the values it shows, whatever the window's size: the
// grid scrolls sideways rather than cut a title or a figure. Holds across changes of model.
void fitColumnsToContents(QTableView *grid);

} // namespace tavelo
