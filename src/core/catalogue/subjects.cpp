#include "core/catalogue/subjects.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/fieldvalue.h"
#include "core/data/table.h"

#include <cmath>

namespace tavelo {

namespace {

bool sameText(const QString &stored, const QString &typed)
{
    return stored.trimmed().compare(typed.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Visits every row of the table by position. A filter another screen left is lifted for the
// walk and set again afterwards, with the same current row, so that a check leaves no trace.
template<typename Visit> void forEveryRow(Table &table, Visit visit)
{
    if (!table.isFiltered()) {
        for (int position = 0; position < table.RecordCount(); ++position)
            visit(position);
        return;
    }
    const int keyField = table.def().keyIndex();
    const bool hadCurrent = table.currentPosition() >= 0;
    const QVariant currentKey = table.value(keyField);
    const QString filter = table.filterText();
    table.ClearFilter();
    for (int position = 0; position < table.RecordCount(); ++position)
        visit(position);
    table.SetFilter(filter);
    if (hadCurrent)
        table.Locate(table.def().key().name.toString(), {currentKey});
}

QString nameAt(const Table &table, int position, int field)
{
    return table.valueAt(position, field).toString();
}

// The position of the level in the full list, counted from 1; 0 for a text that is no level.
int levelNumber(const QString &level)
{
    const qsizetype index = vocabulary::allLevels().indexOf(level);
    return index < 0 ? 0 : int(index) + 1;
}

// The à-la-carte price may be left empty, which is 0.
std::optional<double> optionalPrice(const QString &text)
{
    if (isBlank(text))
        return 0.0;
    const auto value = typedAmount(text);
    return value && *value >= 0 ? value : std::nullopt;
}

// Checks what every support subject needs. A new subject takes one of the 20 levels; an edited
// one may keep whatever level it was stored with.
QString supportSubjectRefusal(const SupportSubjectInput &input, bool anyStoredLevel)
{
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

int currentKey(const Table &table)
{
    return table.currentPosition() >= 0 ? table.value(table.def().keyIndex()).toInt() : 0;
}

// Sets the fields and posts; a failed post drops the pending row so memory and file agree.
template<typename Fill> SubjectWrite write(Table &table, bool append, Fill fill)
{
    SubjectWrite result;
    if (!(append ? table.Append() : table.Edit())) {
        result.error = table.lastError();
        return result;
    }
    if (!fill() || !table.Post()) {
        result.error = table.lastError();
        table.Cancel();
        return result;
    }
    result.stored = true;
    return result;
}

bool setSupportFields(Table &table, const SupportSubjectInput &input)
{
    return table.setValue(u"CodeNiveauScolaire", levelNumber(input.level))
        && table.setValue(u"NiveauScolaire", input.level)
        && table.setValue(u"SimpleMatiere", input.code.trimmed())
        && table.setValue(u"Matiere", input.name.trimmed())
        && table.setValue(u"Montant", *typedAmount(input.price));
}

bool setImprovementFields(Table &table, const ImprovementSubjectInput &input)
{
    return table.setValue(u"SimpleMatiere", input.code.trimmed())
        && table.setValue(u"Matiere", input.name.trimmed())
        && table.setValue(u"Adulte", *typedAmount(input.adult))
        && table.setValue(u"Enfant", *typedAmount(input.child))
        && table.setValue(u"Etudiant", *typedAmount(input.student))
        && table.setValue(u"Carte", *optionalPrice(input.card));
}

} // namespace

QStringList SupportSubjectsOfLevel(Table &supportSubjects, const QString &level)
{
    supportSubjects.ClearFilter();
    QStringList names;
    if (level.isEmpty())
        return names;
    const int levelField = supportSubjects.fieldIndex(u"NiveauScolaire");
    const int nameField = supportSubjects.fieldIndex(u"Matiere");
    for (int position = 0; position < supportSubjects.RecordCount(); ++position) {
        if (nameAt(supportSubjects, position, levelField).compare(level, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = nameAt(supportSubjects, position, nameField);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList ImprovementSubjects(Table &improvementSubjects)
{
    improvementSubjects.ClearFilter();
    return improvementSubjects.nonEmptyTexts(u"Matiere");
}

bool LocateSupportSubject(Table &supportSubjects, const QString &name, const QString &level)
{
    return supportSubjects.Locate(QStringLiteral("Matiere;NiveauScolaire"), {name, level});
}

bool LocateImprovementSubject(Table &improvementSubjects, const QString &name)
{
    return improvementSubjects.Locate(QStringLiteral("Matiere"), {name});
}

bool isPrice(QStringView text)
{
    const auto value = typedAmount(text);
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
    withoutCard.card.clear();
    return improvementSubjectRefusal(withoutCard).isEmpty();
}

QString supportSubjectClash(Table &supportSubjects, const QString &level, const QString &code,
                            const QString &name, int exceptKey)
{
    const int keyField = supportSubjects.def().keyIndex();
    const int levelField = supportSubjects.fieldIndex(u"NiveauScolaire");
    const int codeField = supportSubjects.fieldIndex(u"SimpleMatiere");
    const int nameField = supportSubjects.fieldIndex(u"Matiere");
    bool nameTaken = false;
    bool codeTaken = false;
    forEveryRow(supportSubjects, [&](int position) {
        if (supportSubjects.valueAt(position, keyField).toInt() == exceptKey
            || !sameText(nameAt(supportSubjects, position, levelField), level))
            return;
        nameTaken = nameTaken
            || (!isBlank(name) && sameText(nameAt(supportSubjects, position, nameField), name));
        codeTaken = codeTaken
            || (!isBlank(code) && sameText(nameAt(supportSubjects, position, codeField), code));
    });
    if (nameTaken)
        return subjecttexts::NameExistsAtLevel;
    if (codeTaken)
        return subjecttexts::CodeExistsAtLevel;
    return {};
}

QString improvementSubjectClash(Table &improvementSubjects, const QString &code,
                                const QString &name, int exceptKey)
{
    const int keyField = improvementSubjects.def().keyIndex();
    const int codeField = improvementSubjects.fieldIndex(u"SimpleMatiere");
    const int nameField = improvementSubjects.fieldIndex(u"Matiere");
    bool nameTaken = false;
    bool codeTaken = false;
    forEveryRow(improvementSubjects, [&](int position) {
        if (improvementSubjects.valueAt(position, keyField).toInt() == exceptKey)
            return;
        nameTaken = nameTaken
            || (!isBlank(name) && sameText(nameAt(improvementSubjects, position, nameField), name));
        codeTaken = codeTaken
            || (!isBlank(code) && sameText(nameAt(improvementSubjects, position, codeField), code));
    });
    if (nameTaken)
        return subjecttexts::NameExists;
    if (codeTaken)
        return subjecttexts::CodeExists;
    return {};
}

SubjectWrite AppendSupportSubject(Table &supportSubjects, const SupportSubjectInput &input)
{
    SubjectWrite result;
    result.refusal = supportSubjectRefusal(input, false);
    if (result.refusal.isEmpty())
        result.refusal = supportSubjectClash(supportSubjects, input.level, input.code, input.name);
    if (!result.refusal.isEmpty())
        return result;
    return write(supportSubjects, true, [&] { return setSupportFields(supportSubjects, input); });
}

SubjectWrite AppendImprovementSubject(Table &improvementSubjects,
                                      const ImprovementSubjectInput &input)
{
    SubjectWrite result;
    result.refusal = improvementSubjectRefusal(input);
    if (result.refusal.isEmpty())
        result.refusal = improvementSubjectClash(improvementSubjects, input.code, input.name);
    if (!result.refusal.isEmpty())
        return result;
    return write(improvementSubjects, true,
                 [&] { return setImprovementFields(improvementSubjects, input); });
}

SubjectWrite EditSupportSubject(Table &supportSubjects, const SupportSubjectInput &input)
{
    SubjectWrite result;
    const int key = currentKey(supportSubjects);
    if (key == 0) {
        result.refusal = subjecttexts::NoSubject;
        return result;
    }
    result.refusal = supportSubjectRefusal(input, true);
    if (result.refusal.isEmpty())
        result.refusal
            = supportSubjectClash(supportSubjects, input.level, input.code, input.name, key);
    if (!result.refusal.isEmpty())
        return result;
    return write(supportSubjects, false, [&] { return setSupportFields(supportSubjects, input); });
}

SubjectWrite EditImprovementSubject(Table &improvementSubjects,
                                    const ImprovementSubjectInput &input)
{
    SubjectWrite result;
    const int key = currentKey(improvementSubjects);
    if (key == 0) {
        result.refusal = subjecttexts::NoSubject;
        return result;
    }
    result.refusal = improvementSubjectRefusal(input);
    if (result.refusal.isEmpty())
        result.refusal = improvementSubjectClash(improvementSubjects, input.code, input.name, key);
    if (!result.refusal.isEmpty())
        return result;
    return write(improvementSubjects, false,
                 [&] { return setImprovementFields(improvementSubjects, input); });
}

} // namespace tavelo
