#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tavelo::test {

// The files of a folder by name, hidden ones included (a left-over temporary is one).
QStringList filesIn(const QString &dir);
// The text of a PDF as poppler's pdftotext reads it back, laid out as on the page unless
// `layout` is false.
QString pdfText(const QString &pdf, bool layout = true);

// Writes a picture of one colour, as a clerk's photo file; the format follows the file's suffix
// unless one is named. Returns whether it was written.
bool writePicture(const QString &path, QSize size, const QColor &colour,
                  const char *format = nullptr);

} // namespace tavelo::test
