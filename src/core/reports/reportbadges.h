#pragma once

#include "reportrenderer.h"

namespace tavelo {

// The cards of a badge report: the current row's alone, or every visible row's when the screen
// hands « TousLesBadges ».
RenderResult renderBadges(const ReportDefinition &definition, const ReportInputs &inputs,
                          QPagedPaintDevice &device, QString *error, const ReportProgress &progress,
                          PlacedTexts *placed);

} // namespace tavelo
