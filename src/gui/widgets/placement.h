#pragma once

class QWidget;

namespace tavelo {

// Centres a window on the desktop's work area, at its size.
void centreOnDesktop(QWidget &window);

// Small notice windows sit in the lower right corner of the work area, 11 pixels from its right
// edge and 11 pixels above its bottom (the taskbar's top). Notices on screen together (a waiting
// class and the renewals) stack upwards instead of hiding one another.
void placeInLowerRightCorner(QWidget &window);

} // namespace tavelo
