#pragma once

class QWidget;

namespace tavelo {

// Centres a window on the desktop's work area, at its size.
void centreOnDesktop(QWidget &window);

} // namespace tavelo
