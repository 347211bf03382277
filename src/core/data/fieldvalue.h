#pragma once

#include "schema.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace tavelo {

// Turns a value given by a screen, a script or a file into the field's own type: QString for
// texts, qlonglong, double, QDate, bool, QByteArray; an invalid QVariant for null. Texts are parsed
// as a clerk types them: dates day/month/year, numbers with a comma or a point. On failure
// returns false and says why in French.
bool toFieldValue(const FieldDef &field, const QVariant &value, QVariant *out, QString *error);

// Exactly day/month/year with two, two and four digits, as the masked edits show it: the one
// reading of a date typed, imported or filtered on. Anything else is no date.
std::optional<QDate> parseDate(QStringView text);
QString formatDate(const QDate &date);

// A number as plain decimal text with a point and no grouping, never in exponent form: the
// shortest such text that reads back as the same double.
QString plainNumber(double value);

// A value echoed in a message: cut to a readable length, control characters made visible.
QString excerpt(QStringView text);

// An amount as a clerk types it ("1500", "1 500,50", "12.5"); nothing when the text is no number.
std::optional<double> typedAmount(QStringView text);
// A stored amount as a plain number to edit: "1500", "1234,5".
QString amountInputText(double amount);

// The text that " like " compares for a non-text field, and that exports write.
QString plainText(const FieldDef &field, const QVariant &value);

} // namespace tavelo
