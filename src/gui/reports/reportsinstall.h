#pragma once

namespace tavelo {

struct Services;

// The printing section: the print settings screen behind "Paramètres d'impression", and the
// print entries of the payment control and expenses screens (installed before it).
void installReportScreens(const Services &services);

} // namespace tavelo
