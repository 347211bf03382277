#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace tavelo {

// The picture of a person (student or teacher photograph) as a row stores it: a BMP bitmap, no
// larger than the box that shows it, so that a phone photograph does not put megabytes into a
// row.
namespace picture {

inline constexpr QSize StoredBound{144, 144};

struct Loaded
{
    QByteArray bitmap; // BMP data; empty when the file could not be read
    QString error; // in French
};

// Reads a JPEG, PNG or BMP file, scales it down to fit StoredBound (keeping its proportions;
// a smaller picture keeps its size) and encodes it as a 24-bit BMP.
Loaded loadPictureFile(const QString &path);

} // namespace picture
} // namespace tavelo
