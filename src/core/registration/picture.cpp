/*
 * Turns a picture file into the small BMP that a row keeps. The format is checked, the image is
 * decoded with its orientation applied, scaled down to fit StoredBound and written as 24-bit BMP
 * into the result. Each failure leaves the bitmap empty and sets a French message that names the
 * file.
 */
#include "core/registration/picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace tavelo::picture {

Loaded loadPictureFile(const QString &path)
{
    Loaded loaded;
    const QString name = QFileInfo(path).fileName();
    QImageReader reader(path);
    // Phone photographs carry their orientation apart from the pixels.
    reader.setAutoTransform(true);
    // format() is lower-cased so the comparison ignores case; a file that cannot be read gives an
    // empty format and fails this check.
    const QByteArray format = reader.format().toLower();
    if (format != "jpeg" && format != "jpg" && format != "png" && format != "bmp") {
        loaded.error = QStringLiteral("L'image « %1 » n'a pas pu être lue : seuls les formats "
                                      "PNG, JPEG et BMP sont acceptés.")
                           .arg(name);
        return loaded;
    }
    // Decoding a huge photograph whole only to shrink it would waste memory: the reader
    // scales while it decodes when it can.
    const QSize size = reader.size();
    // Only a picture more than four times the bound on either side is scaled while decoding. For
    // example, 4000x3000 becomes 576x432 here, and the smooth scale below then brings it to
    // 144x108.
    if (size.isValid()
        && (size.width() > StoredBound.width() * 4 || size.height() > StoredBound.height() * 4))
        reader.setScaledSize(size.scaled(StoredBound * 4, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        loaded.error = QStringLiteral("L'image « %1 » n'a pas pu être lue : %2")
                           .arg(name, reader.errorString());
        return loaded;
    }
    if (image.width() > StoredBound.width() || image.height() > StoredBound.height())
        image = image.scaled(StoredBound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // RGB888 drops any alpha channel, so the BMP is 24-bit.
    image = image.convertToFormat(QImage::Format_RGB888);
    QBuffer buffer(&loaded.bitmap);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding clears the bitmap, so no partly written data is returned.
    if (!image.save(&buffer, "BMP")) {
        loaded.bitmap.clear();
        loaded.error = QStringLiteral("L'image « %1 » n'a pas pu être convertie.").arg(name);
    }
    return loaded;
}

} // namespace tavelo::picture
