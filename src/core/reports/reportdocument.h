#pragma once

#include "reportrenderer.h"

#include <QString>
#include <memory>

class QTextDocument;

namespace tavelo {

// The report as a text document, for the formats other than PDF: HTML and ODF text (written by
// Qt, which writes no RTF). The same header, titles, lists, totals and footer as the pages.
std::unique_ptr<QTextDocument> reportDocument(const ReportDefinition &definition,
                                              const ReportInputs &inputs,
                                              const ReportProgress &progress = {});

// The report as plain text, its lists in columns for a printer at 10 characters per inch (80
// characters a line); nullopt when cancelled.
std::optional<QString> reportPlainText(const ReportDefinition &definition,
                                       const ReportInputs &inputs,
                                       const ReportProgress &progress = {});

} // namespace tavelo
