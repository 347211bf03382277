#pragma once

namespace tavelo {

class MainWindow;

// The payment entry, the payment control with its editor, and the payment deletion kind.
void installPaymentScreens(MainWindow &window);

} // namespace tavelo
