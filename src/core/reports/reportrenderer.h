#pragma once

#include "reportdefinition.h"
#include "reporttext.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <vector>

class QPagedPaintDevice;

namespace tavelo {

class Table;

// Everything a report prints besides its definition: the tables and handed values, and the
// school's header lines, footer lines and logo.
struct ReportInputs
{
    ReportSources sources;
    QStringList header; // NT1 … NT5
    QStringList footer; // PI1 … PI5
    QImage logo;
};

// The header, footer and logo the school saved in the settings row, read without moving it.
void readPrintSettings(const Table &settings, ReportInputs &inputs);

// Rows printed so far and rows to print; returning false cancels.
using ReportProgress = std::function<bool(qint64 done, qint64 total)>;

enum class RenderResult { Done, Cancelled, Failed };

// One line of text as the renderer set it: the room it had and the width it took there. A text
// never takes more than its room: it is widened, set smaller or wrapped first.
struct PlacedText
{
    QString text;
    double room = 0;
    double needed = 0;
    // How far the line runs below the space it was given (a card's text above its bar code).
    double overrun = 0;
};
using PlacedTexts = std::vector<PlacedText>;

// Draws the report on A4 pages of `device` (a PDF writer or a printer), page after page, so
// that a long list never holds all its pages at once.
RenderResult renderReport(const ReportDefinition &definition, const ReportInputs &inputs,
                          QPagedPaintDevice &device, QString *error,
                          const ReportProgress &progress = {}, PlacedTexts *placed = nullptr);

} // namespace tavelo
