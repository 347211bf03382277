/*
 * Reads and writes the report header and footer lines and the logo in the settings row found by an
 * empty condition. Each group of five fields is joined into one newline-separated text for editing
 * and split back into the same five fields on save. A logo file is decoded, bounded in size and
 * re-encoded as PNG before storeLogo writes it on its own.
 */
#include "printsettings.h"

#include "core/data/fields.h"
#include "core/data/table.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <array>

namespace tavelo {

namespace {

namespace P = fields::Parametres;
constexpr std::array<QStringView, 5> HeaderFields{P::NT1, P::NT2, P::NT3, P::NT4, P::NT5};
constexpr std::array<QStringView, 5> FooterFields{P::PI1, P::PI2, P::PI3, P::PI4, P::PI5};

// Each field is read from the row matched by an empty condition. Five empty fields give a text of
// four newlines.
QString joined(const Table &settings, const std::array<QStringView, 5> &fieldNames)
{
    QStringList lines;
    for (QStringView f : fieldNames)
        lines << settings.findValue(Where(), f).toString();
    return lines.join(u'\n');
}

// Windows line ends are turned into plain ones first, so no carriage return is left at the end of
// a field. For example, "A\r\nB" fills the first two fields with "A" and "B" and the other three
// with empty strings.
void split(const QString &text, const std::array<QStringView, 5> &fieldNames, FieldValues &out)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normal.split(u'\n');
    for (size_t i = 0; i < fieldNames.size(); ++i)
        out.emplace_back(fieldNames[i],
                         qsizetype(i) < lines.size() ? QVariant(lines[qsizetype(i)])
                                                     : QVariant(QString()));
}

// `error` is written without a check, so callers must pass a non-null pointer.
bool settingsKey(const Table &settings, qint64 &key, QString *error)
{
    const std::optional<qint64> found = settings.findKey(Where());
    if (!found) {
        *error = QStringLiteral("La ligne des paramètres est absente de la base de données.");
        return false;
    }
    key = *found;
    return true;
}

} // namespace

PrintSettingsText readPrintSettingsText(const Table &settings)
{
    return {joined(settings, HeaderFields), joined(settings, FooterFields)};
}

bool canSavePrintSettings(const PrintSettingsText &text)
{
    return !text.header.isEmpty() && !text.footer.isEmpty();
}

// The header's five values come first, then the footer's, so one updateRow writes all ten fields
// together.
bool savePrintSettings(Table &settings, const PrintSettingsText &text, QString *error)
{
    qint64 key = 0;
    if (!settingsKey(settings, key, error))
        return false;
    FieldValues values;
    split(text.header, HeaderFields, values);
    split(text.footer, FooterFields, values);
    if (!settings.updateRow(key, values)) {
        *error = QStringLiteral("Les paramètres d'impression n'ont pas été enregistrés : %1")
                     .arg(settings.lastError());
        return false;
    }
    return true;
}

QByteArray loadLogoFile(const QString &path, QString *error)
{
    QImageReader reader(path);
    // The file's orientation metadata is applied before the size check, so the bound is tested on
    // the picture as it will be shown.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("Le fichier « %1 » n'est pas une image lisible : %2")
                     .arg(path, reader.errorString());
        return {};
    }
    constexpr int Bound = 800;
    // The picture is scaled to fit inside 800 by 800 with its proportions kept. For example,
    // 1600×1200 becomes 800×600; smaller pictures are left as they are.
    if (image.width() > Bound || image.height() > Bound)
        image = image.scaled(Bound, Bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        *error = QStringLiteral("Le logo « %1 » n'a pas pu être converti.").arg(path);
        return {};
    }
    return data;
}

bool storeLogo(Table &settings, const QByteArray &picture, QString *error)
{
    qint64 key = 0;
    if (!settingsKey(settings, key, error))
        return false;
    // An empty picture is written as a null value, which clears the logo field.
    if (!settings.updateRow(key, {{P::LOGO, picture.isEmpty() ? QVariant() : QVariant(picture)}})) {
        *error = QStringLiteral("Le logo n'a pas été enregistré : %1").arg(settings.lastError());
        return false;
    }
    return true;
}

} // namespace tavelo
