/*
 * Lets the registration screens pick a picture file and show stored picture bytes in a label.
 * choosePicture asks Messages for a file name, so a MessageScript can answer it, and returns the
 * bitmap from picture::loadPictureFile, or nothing after a cancel or a warned error; showPicture
 * decodes the stored bytes as BMP.
 */
#include "gui/widgets/picturefield.h"

#include "core/registration/picture.h"
#include "gui/widgets/messages.h"

#include <QLabel>
#include <QPixmap>

namespace tavelo {

std::optional<QByteArray> choosePicture(QWidget *parent)
{
    const QString path = Messages::openFileName(
        parent, QStringLiteral("Choisir une photo"), QString(),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp);;Images JPEG (*.jpg *.jpeg);;"
                       "Images BMP (*.bmp);;Images PNG (*.png)"));
    if (path.isEmpty())
        return std::nullopt;
    const picture::Loaded loaded = picture::loadPictureFile(path);
    if (!loaded.error.isEmpty()) {
        Messages::warning(parent, loaded.error);
        return std::nullopt;
    }
    return loaded.bitmap;
}

void showPicture(QLabel *box, const QByteArray &bitmap)
{
    QPixmap pixmap;
    // Bytes that do not decode as BMP clear the box, just as empty data does.
    if (bitmap.isEmpty() || !pixmap.loadFromData(bitmap, "BMP")) {
        box->clear();
        return;
    }
    // Scaled to the label's current size, so a label resized later keeps the old scale until shown
    // again.
    box->setPixmap(pixmap.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace tavelo
