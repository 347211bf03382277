#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace tavelo::test {

// What a spreadsheet program reads of an .xlsx (support/readxlsx.py over openpyxl): the sheets
// as JSON, or an empty object when the file cannot be read, with `error` saying why.
inline QJsonObject readXlsx(const QString &path, QString *error = nullptr)
{
    QProcess reader;
    reader.start(QStringLiteral(TAVELO_PYTHON), {QStringLiteral(TAVELO_READXLSX), path});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// One cell of a sheet read back: [value, type, number format].
inline QJsonArray xlsxCell(const QJsonObject &sheet, int row, int column)
{
    return sheet[QStringLiteral("rows")].toArray()[row].toArray()[column].toArray();
}

} // namespace tavelo::test
