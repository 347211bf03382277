#pragma once

namespace tavelo {

struct Services;

// The payment entry, the payment control with its editor, and the payment deletion kind.
void installPaymentScreens(const Services &services);

} // namespace tavelo
