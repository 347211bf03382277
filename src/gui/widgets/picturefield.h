#pragma once

#include <QByteArray>
#include <optional>

class QLabel;
class QWidget;

namespace tavelo {

// The picture chooser of the registration screens (students and teachers): the file chooser,
// then the picture as a row stores it (a small BMP bitmap). A cancelled chooser gives nothing; an
// unreadable file says so in French and gives nothing, so the caller changes nothing.
std::optional<QByteArray> choosePicture(QWidget *parent);

// Shows a stored picture in a picture box, scaled to fit; empty data empties the box.
void showPicture(QLabel *box, const QByteArray &bitmap);

} // namespace tavelo
