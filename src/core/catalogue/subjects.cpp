/*
 * Validates, checks for clashes and stores support and improvement subjects in their price-list
 * tables, and lists their names for choosers. Each append or edit follows the same order: a
 * refusal check on the typed input, then a clash scan over every row, and only then the write. A
 * refused input therefore never touches the table. Prices are read with readMoney and stored
 * through toStored. Texts are trimmed when stored, and compared trimmed and case-insensitive when
 * checking clashes.
 */
#include "core/catalogue/subjects.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/money.h"
#include "core/data/table.h"

#include <cmath>

namespace tavelo {

namespace {

// " Maths " and "maths" count as the same text.
bool sameText(const QString &stored, const QString &typed)
{
    return stored.trimmed().compare(typed.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Gives null only when readMoney finds no amount. Zero or negative amounts pass here; isPrice
// refuses them.
std::optional<double> typedPrice(QStringView text)
{
    const MoneyReading read = readMoney(text);
    if (!read.amount)
        return std::nullopt;
    return read.amount->toStored();
}

// The position of the level in the full list, counted from 1; 0 for a text that is no level.
int levelNumber(const QString &level)
{
    // The first level of the list gives 1, and a level missing from the list gives 0.
    const qsizetype index = vocabulary::allLevels().indexOf(level);
    return index < 0 ? 0 : int(index) + 1;
}

// The à-la-carte price may be left empty, which is 0.
std::optional<double> optionalPrice(const QString &text)
{
    // A blank text is 0.0 rather than null, so an empty à-la-carte price passes the check.
    if (isBlank(text))
        return 0.0;
    return typedPrice(text);
}

// Checks what every support subject needs. A new subject takes one of the 20 levels; an edited
// one may keep whatever level it was stored with.
QString supportSubjectRefusal(const SupportSubjectInput &input, bool anyStoredLevel)
{
    // An edit accepts any non-blank level that is no heading. An addition requires one of
    // allLevels exactly.
    const bool levelOk = anyStoredLevel
        ? !isBlank(input.level) && !vocabulary::isLevelHeading(input.level)
        : vocabulary::allLevels().contains(input.level);
    if (!levelOk || isBlank(input.code) || isBlank(input.name))
        return subjecttexts::Incomplete;
    if (!isPrice(input.price))
        return subjecttexts::InvalidPrice;
    return {};
}

QString improvementSubjectRefusal(const ImprovementSubjectInput &input)
{
    if (isBlank(input.code) || isBlank(input.name))
        return subjecttexts::Incomplete;
    if (!isPrice(input.adult) || !isPrice(input.child) || !isPrice(input.student)
        || !optionalPrice(input.card))
        return subjecttexts::InvalidPrice;
    return {};
}

FieldValues supportValues(const SupportSubjectInput &input)
{
    namespace F = fields::MatiereSoutiens;
    // A stored level outside the list, kept on an edit, stores code 0.
    return {{F::CodeNiveauScolaire, levelNumber(input.level)},
            {F::NiveauScolaire, input.level},
            {F::SimpleMatiere, input.code.trimmed()},
            {F::Matiere, input.name.trimmed()},
            {F::Montant, *typedPrice(input.price)}};
}

FieldValues improvementValues(const ImprovementSubjectInput &input)
{
    namespace F = fields::MatierePerfectionnement;
    return {{F::SimpleMatiere, input.code.trimmed()},  {F::Matiere, input.name.trimmed()},
            {F::Adulte, *typedPrice(input.adult)},     {F::Enfant, *typedPrice(input.child)},
            {F::Etudiant, *typedPrice(input.student)}, {F::Carte, *optionalPrice(input.card)}};
}

// Appends the row and posts; a failed post drops the pending row so memory and file agree.
Outcome append(Table &table, const FieldValues &values)
{
    // Once a step fails, && skips the remaining setValue calls and Post is not tried.
    bool ok = table.Append();
    for (const auto &[field, value] : values)
        ok = ok && table.setValue(field, value);
    if (!ok || !table.Post()) {
        // The error is read before Cancel, so the message of the failed step is kept.
        const QString error = table.lastError();
        table.Cancel();
        return Outcome::failed(error);
    }
    return Outcome::done();
}

Outcome update(Table &table, qint64 key, const FieldValues &values)
{
    if (!table.updateRow(key, values))
        return Outcome::failed(table.lastError());
    // Unlike append, the outcome carries the row's key.
    return Outcome::done(key);
}

} // namespace

QStringList supportSubjectsOfLevel(Table &supportSubjects, const QString &level)
{
    QStringList names;
    if (level.isEmpty())
        return names;
    namespace F = fields::MatiereSoutiens;
    // An empty condition visits every row. The level is compared case-insensitive but untrimmed,
    // unlike the clash checks.
    supportSubjects.visit({}, [&](const RowRef &row) {
        const QString name = row.text(F::Matiere);
        if (!name.isEmpty() && row.text(F::NiveauScolaire).compare(level, Qt::CaseInsensitive) == 0)
            names << name;
        return true;
    });
    return names;
}

QStringList improvementSubjectNames(Table &improvementSubjects)
{
    QStringList names;
    improvementSubjects.visit({}, [&names](const RowRef &row) {
        const QString name = row.text(fields::MatierePerfectionnement::Matiere);
        if (!name.isEmpty())
            names << name;
        return true;
    });
    return names;
}

bool locateSupportSubject(Table &supportSubjects, const QString &name, const QString &level)
{
    namespace F = fields::MatiereSoutiens;
    // Locate takes the field names joined by ';' and the values in the same order.
    return supportSubjects.Locate(F::Matiere.toString() + u';' + F::NiveauScolaire.toString(),
                                  {name, level});
}

bool locateImprovementSubject(Table &improvementSubjects, const QString &name)
{
    return improvementSubjects.Locate(fields::MatierePerfectionnement::Matiere.toString(), {name});
}

bool isPrice(QStringView text)
{
    // Refuses zero and negative amounts as well as text that is no amount.
    const auto value = typedPrice(text);
    return value && *value > 0;
}

bool canAddSupportSubject(const SupportSubjectInput &input)
{
    return supportSubjectRefusal(input, false).isEmpty();
}

bool canAddImprovementSubject(const ImprovementSubjectInput &input)
{
    // The à-la-carte price is not asked for here; a text that is no number is refused on adding.
    ImprovementSubjectInput withoutCard = input;
    // A cleared card counts as 0, so only the other fields decide.
    withoutCard.card.clear();
    return improvementSubjectRefusal(withoutCard).isEmpty();
}

QString supportSubjectClash(Table &supportSubjects, const QString &level, const QString &code,
                            const QString &name, qint64 exceptKey)
{
    namespace F = fields::MatiereSoutiens;
    bool nameTaken = false;
    bool codeTaken = false;
    supportSubjects.visit({}, [&](const RowRef &row) {
        // Skips the row being edited and rows at other levels, comparing levels trimmed and
        // case-insensitive.
        if (row.key() == exceptKey || !sameText(row.text(F::NiveauScolaire), level))
            return true;
        // A blank name or code never clashes. When both clash, the name is reported first.
        nameTaken = nameTaken || (!isBlank(name) && sameText(row.text(F::Matiere), name));
        codeTaken = codeTaken || (!isBlank(code) && sameText(row.text(F::SimpleMatiere), code));
        return true;
    });
    if (nameTaken)
        return subjecttexts::NameExistsAtLevel;
    if (codeTaken)
        return subjecttexts::CodeExistsAtLevel;
    return {};
}

QString improvementSubjectClash(Table &improvementSubjects, const QString &code,
                                const QString &name, qint64 exceptKey)
{
    namespace F = fields::MatierePerfectionnement;
    bool nameTaken = false;
    bool codeTaken = false;
    improvementSubjects.visit({}, [&](const RowRef &row) {
        if (row.key() == exceptKey)
            return true;
        nameTaken = nameTaken || (!isBlank(name) && sameText(row.text(F::Matiere), name));
        codeTaken = codeTaken || (!isBlank(code) && sameText(row.text(F::SimpleMatiere), code));
        return true;
    });
    if (nameTaken)
        return subjecttexts::NameExists;
    if (codeTaken)
        return subjecttexts::CodeExists;
    return {};
}

Outcome appendSupportSubject(Table &supportSubjects, const SupportSubjectInput &input)
{
    QString refusal = supportSubjectRefusal(input, false);
    // The clash scan runs only for input that passed the refusal check.
    if (refusal.isEmpty())
        refusal = supportSubjectClash(supportSubjects, input.level, input.code, input.name);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    return append(supportSubjects, supportValues(input));
}

Outcome appendImprovementSubject(Table &improvementSubjects, const ImprovementSubjectInput &input)
{
    QString refusal = improvementSubjectRefusal(input);
    if (refusal.isEmpty())
        refusal = improvementSubjectClash(improvementSubjects, input.code, input.name);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    return append(improvementSubjects, improvementValues(input));
}

Outcome editSupportSubject(Table &supportSubjects, qint64 key, const SupportSubjectInput &input)
{
    // A missing key is refused before the input is checked.
    if (!supportSubjects.hasKey(key))
        return Outcome::refused(subjecttexts::NoSubject);
    // true lets an edited subject keep a level stored outside the list.
    QString refusal = supportSubjectRefusal(input, true);
    if (refusal.isEmpty())
        refusal = supportSubjectClash(supportSubjects, input.level, input.code, input.name, key);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    return update(supportSubjects, key, supportValues(input));
}

Outcome editImprovementSubject(Table &improvementSubjects, qint64 key,
                               const ImprovementSubjectInput &input)
{
    if (!improvementSubjects.hasKey(key))
        return Outcome::refused(subjecttexts::NoSubject);
    QString refusal = improvementSubjectRefusal(input);
    if (refusal.isEmpty())
        refusal = improvementSubjectClash(improvementSubjects, input.code, input.name, key);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    return update(improvementSubjects, key, improvementValues(input));
}

} // namespace tavelo
