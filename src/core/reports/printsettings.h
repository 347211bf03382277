#pragma once

#include <QByteArray>
#include <QString>

namespace tavelo {

class Table;

// The header and footer lines the reports print, five each, as the settings screen edits them:
// one text per group, a line per field.
struct PrintSettingsText
{
    QString header; // NT1 … NT5, one per line
    QString footer; // PI1 … PI5
};

PrintSettingsText readPrintSettingsText(const Table &settings);

// "Enregistrer" is offered only when both groups have text.
bool canSavePrintSettings(const PrintSettingsText &text);

// Writes lines 1 to 5 of each text into its five fields (a missing line gives an empty field,
// lines past the fifth are not kept). False with a French reason when nothing was stored.
bool savePrintSettings(Table &settings, const PrintSettingsText &text, QString *error);

// Reads a picture file for the logo: kept sharp enough for print (up to 800 pixels a side,
// larger pictures scaled down) and stored as PNG. Empty, with a French reason, when the file is
// not a picture.
QByteArray loadLogoFile(const QString &path, QString *error);

// The logo is stored at once, apart from the lines; an empty picture removes it.
bool storeLogo(Table &settings, const QByteArray &picture, QString *error);

} // namespace tavelo
